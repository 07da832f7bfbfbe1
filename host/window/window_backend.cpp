// The SDL window: made and closed, host keys to the port, the newest frame shown.
#include "host/window/window_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "host/audio_output.h"
#include "pc/dos_exit.h"
#include "pc/keyboard.h"
#include "host/monitor_picture.h"
#include "host/shown_value.h"
#include "pc/trace.h"
#include "pc/vga.h"
#include "host/window/display_loss.h"
#include "host/window/key_map.h"
#include "host/window/picture_layout.h"
#include "host/window/picture_scaler.h"
#include "host/window/screenshot.h"
#include "host/window/window_audio.h"

namespace {

SDL_Window* Window = nullptr;
// The picture at its size in the window, in a format with 8 bits a channel (the
// window's own when it has one, so that showing it is a plain copy).
SDL_Surface* Picture = nullptr;
PictureScaler Scaler;

// What the window shows, so that an unchanged frame costs the host nothing.
struct ShownFrame {
    bool Valid = false;  // false: the window needs drawing (new, resized, uncovered)
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
    VgaDacEntry Dac[256];
};
ShownFrame Shown;
// Host key events reach the port one a frame, so that a press and release in the
// same frame are both seen by a program that polls once a frame. Like a keyboard's
// buffer, a full one drops what comes.
std::deque<uint8_t> PendingKeys;
constexpr size_t KeyBufferSize = 16;

// F12 was pressed: a screenshot of the next frame shown.
bool ScreenshotWanted = false;

// The Enter of an Alt+Enter: its release is not the PC's either.
SDL_Scancode SwallowedRelease = SDL_SCANCODE_UNKNOWN;

// The X server went away: nothing may talk to it any more, not even to close.
bool DisplayLost = false;

void CloseWindow() {
    if (DisplayLost) return;
    if (Picture) SDL_FreeSurface(Picture);
    if (Window) SDL_DestroyWindow(Window);
    Picture = nullptr;
    Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool IsEnter(SDL_Scancode key) {
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

void ToggleFullScreen() {
    bool full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void HandleKey(const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    if (key.type == SDL_KEYDOWN && IsEnter(code) && (key.keysym.mod & KMOD_ALT)) {
        if (!key.repeat) ToggleFullScreen();
        SwallowedRelease = code;
        return;
    }
    if (key.type == SDL_KEYUP && code == SwallowedRelease) {
        SwallowedRelease = SDL_SCANCODE_UNKNOWN;
        return;
    }
    // The screenshot key is the host's, as Alt+Enter is; the picture is taken once
    // the frame is shown.
    if (code == SDL_SCANCODE_F12) {
        if (key.type == SDL_KEYDOWN && !key.repeat) ScreenshotWanted = true;
        return;
    }
    uint8_t scanCode = ScanCodeForKey(code);
    if (scanCode == 0 || PendingKeys.size() == KeyBufferSize) return;
    // Held keys repeat their press code, as the keyboard's typematic does.
    PendingKeys.push_back(key.type == SDL_KEYDOWN ? scanCode : scanCode | ScanRelease);
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                DosExit(0);
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event.key);
                break;
            case SDL_WINDOWEVENT:
                Shown.Valid = false;
                break;
            default:
                break;
        }
    }
}

bool Has8BitChannels(Uint32 format) {
    return SDL_BYTESPERPIXEL(format) == 4 && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

// The picture surface for this rectangle, window and monitor picture, made again
// when any of them changed.
bool FitPicture(PictureRect rect, const SDL_Surface* window, const MonitorPicture& shown) {
    Uint32 format = window->format->format;
    if (!Has8BitChannels(format)) format = SDL_PIXELFORMAT_ARGB8888;
    bool fits = Picture && Picture->w == rect.Width && Picture->h == rect.Height && Picture->format->format == format;
    if (!fits) {
        if (Picture) SDL_FreeSurface(Picture);
        Picture = SDL_CreateRGBSurfaceWithFormat(0, rect.Width, rect.Height, 32, format);
        if (!Picture) return false;
        SDL_SetSurfaceBlendMode(Picture, SDL_BLENDMODE_NONE);
    }
    if (!fits || Scaler.SourceWidth != shown.Width || Scaler.SourceHeight != shown.Height)
        ScalerResize(&Scaler, rect.Width, rect.Height, shown.Width, shown.Height);
    return true;
}

void FillBorder(SDL_Surface* window, PictureRect r) {
    const SDL_Rect bars[4] = {{0, 0, window->w, r.Y},
                              {0, r.Y + r.Height, window->w, window->h - r.Y - r.Height},
                              {0, r.Y, r.X, r.Height},
                              {r.X + r.Width, r.Y, window->w - r.X - r.Width, r.Height}};
    SDL_FillRects(window, bars, 4, SDL_MapRGB(window->format, 0, 0, 0));
}

void DrawPicture(SDL_Surface* window, const MonitorPicture& shown) {
    PictureRect rect = PictureRectFor(window->w, window->h);
    FillBorder(window, rect);
    if (rect.Width < 1 || rect.Height < 1 || !FitPicture(rect, window, shown)) return;
    uint32_t colours[256];
    const VgaDacEntry* dac = VgaDac();
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(Picture->format, VgaTo8Bit(dac[i].Red), VgaTo8Bit(dac[i].Green),
                                VgaTo8Bit(dac[i].Blue));
    ScalePicture(&Scaler, shown.Pixels, colours, static_cast<uint8_t*>(Picture->pixels), Picture->pitch);
    SDL_Rect target{rect.X, rect.Y, rect.Width, rect.Height};
    SDL_BlitSurface(Picture, nullptr, window, &target);
}

bool SameAsShown(const MonitorPicture& picture) {
    return Shown.Valid && Shown.Width == picture.Width && Shown.Height == picture.Height &&
           std::memcmp(Shown.Pixels.data(), picture.Pixels, Shown.Pixels.size()) == 0 &&
           std::memcmp(Shown.Dac, VgaDac(), sizeof Shown.Dac) == 0;
}

// False when the window already shows this picture, or has no surface to show it on.
bool Present(int64_t frame) {
    MonitorPicture picture = MonitorPictureAt(frame);
    if (SameAsShown(picture)) return false;
    SDL_Surface* window = SDL_GetWindowSurface(Window);
    if (!window) return false;
    DrawPicture(window, picture);
    SDL_UpdateWindowSurface(Window);
    Shown.Valid = true;
    Shown.Width = picture.Width;
    Shown.Height = picture.Height;
    Shown.Pixels.assign(picture.Pixels,
                        picture.Pixels + static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height));
    std::memcpy(Shown.Dac, VgaDac(), sizeof Shown.Dac);
    return true;
}

// Behind the clock (a long step between port accesses), frames are caught up in a
// row with no look at the port between them: only the newest is worth handling.
bool Overtaken(int64_t frame, int64_t (*begunBy)(Nanoseconds)) { return frame + 1 < begunBy(ClockNow()); }

void OnRetrace(int64_t frame) {
    PumpEvents();
    if (Overtaken(frame, VgaFramesBegunBy) || PendingKeys.empty()) return;
    KeyboardEvent(PendingKeys.front());
    PendingKeys.pop_front();
}

// A monitor shows a frame from its first line: a palette loaded just after the
// retrace is in the frame that follows it, about a millisecond later.
void OnScanOut(int64_t frame) {
    AudioOutputAwaitStart();
    if (Overtaken(frame, VgaScanOutsBegunBy)) return;
    if (Present(frame))
        Trace("presented %lld %.6f", static_cast<long long>(frame), static_cast<double>(ClockNow()) / 1e9);
    if (ScreenshotWanted) TakeScreenshot(MonitorPictureAt(frame));
    ScreenshotWanted = false;
}

// Libraries under SDL print their own lines while it looks for a display (Wayland's
// about XDG_RUNTIME_DIR, Xlib's about authorisation); the one line is ours.
int SavedStderr = -1;

void QuietStderr() {
    SavedStderr = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (SavedStderr >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
}

void RestoreStderr() {
    if (SavedStderr < 0) return;
    dup2(SavedStderr, 2);
    close(SavedStderr);
    SavedStderr = -1;
}

[[noreturn]] void OnDisplayLost() {
    DisplayLost = true;
    RestoreStderr();  // lost while the window was being made
    HostFailure("the display went away (the X server closed the connection)");
    DosExit(2);
}

// The displays the environment names, none of which answered.
std::string NoDisplay() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        named += (named.empty() ? "" : ", ") + std::string(name) + "=" + ShownValue(value);
    }
    if (named.empty()) return "no window: no display (set DISPLAY, or RETRACE_BACKEND=headless)";
    return "no window: no display answers at " + named + " (or use RETRACE_BACKEND=headless)";
}

bool OpenWindow(int scale, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing (offscreen,
    // dummy); a window nobody can see is no window.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *error = NoDisplay();
        return false;
    }
    constexpr int ShownHeight = VgaWidth * 3 / 4;
    Window = SDL_CreateWindow("Retrace", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              VgaWidth * scale, ShownHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!Window) {
        *error = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(Window, VgaWidth, ShownHeight);
    return true;
}

}  // namespace

bool WindowStart(int scale, std::string* error) {
    // Ctrl+C in the terminal stays the host's. The picture is scaled here, so the
    // window surface needs no graphics driver of the host.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        *error = NoDisplay();
        return false;
    }
    WatchForLostX11Display(OnDisplayLost);
    QuietStderr();
    bool opened = OpenWindow(scale, error);
    RestoreStderr();
    if (!opened) return false;
    SDL_StopTextInput();
    AtDosExit(CloseWindow);
    VgaSetFrameHook(OnRetrace);
    VgaSetScanOutHook(OnScanOut);
    WindowAudioInstall();
    Present(0);
    return true;
}
