// The SDL window: made and closed, host keys to the port, the newest frame shown.
#include "host/window/window_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/audio_output.h"
#include "pc/dos_exit.h"
#include "pc/keyboard.h"
#include "host/key_queue.h"
#include "host/monitor_picture.h"
#include "host/shown_value.h"
#include "pc/trace.h"
#include "pc/vga.h"
#include "host/window/display_loss.h"
#include "host/window/frame_priority.h"
#include "host/window/key_map.h"
#include "host/window/pointer.h"
#include "host/window/screenshot.h"
#include "host/window/window_audio.h"
#include "host/window/window_picture.h"

namespace {

SDL_Window* Window = nullptr;

// F12 presses not yet served: each a screenshot of the next frame shown.
int ScreenshotsWanted = 0;

// The X server went away: nothing may talk to it any more, not even to close.
bool DisplayLost = false;

void CloseWindow() {
    if (DisplayLost) return;
    WindowPictureClose();
    if (Window) SDL_DestroyWindow(Window);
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
    // Alt+Enter is the host's: its press never reaches the queue, nor then its release.
    if (key.type == SDL_KEYDOWN && IsEnter(code) && (key.keysym.mod & KMOD_ALT)) {
        if (!key.repeat) ToggleFullScreen();
        return;
    }
    // The screenshot key is the host's, as Alt+Enter is; the picture is taken once
    // the frame is shown.
    if (code == SDL_SCANCODE_F12) {
        if (key.type == SDL_KEYDOWN && !key.repeat) ++ScreenshotsWanted;
        return;
    }
    uint8_t scanCode = ScanCodeForKey(code);
    if (scanCode != 0) KeyQueuePush(key.type == SDL_KEYDOWN ? scanCode : static_cast<uint8_t>(scanCode | ScanRelease));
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
                // Keys let go elsewhere send no release here.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) KeyQueueReleaseAll();
                WindowPictureInvalidate();
                break;
            case SDL_MOUSEMOTION:
                PointerMoved();
                break;
            default:
                break;
        }
    }
    PointerTick(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void OnRetrace(int64_t frame) {
    FramePriorityCheck();
    PumpEvents();
    uint8_t scanCode = 0;
    if (MonitorFrameIsNewest(frame) && KeyQueueTake(frame, &scanCode)) KeyboardEvent(scanCode);
}

// A monitor shows a frame from its first line: a palette loaded just after the
// retrace is in the frame that follows it, about a millisecond later.
void OnScanOut(int64_t frame) {
    AudioOutputAwaitStart();
    if (!MonitorScanOutIsNewest(frame)) return;
    MonitorPicture picture = MonitorPictureAt(frame);
    if (WindowPicturePresent(picture))
        Trace("presented %lld %.6f", static_cast<long long>(frame), static_cast<double>(ClockNow()) / 1e9);
    for (; ScreenshotsWanted > 0; --ScreenshotsWanted) TakeScreenshot(picture);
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

// SDL connects to the session bus as its video starts; where there is none libdbus
// forks dbus-launch to start one (milliseconds before the window, and a bus left
// running). The window needs no bus: an address libdbus refuses at once stands in
// for that autolaunch. A bus it would find (the address set, or the runtime
// folder's socket) is left to it.
void NoBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Why the GPU asked for was not had, said once stderr is the program's again.
std::string PresentRefused;

bool OpenWindow(int scale, HostPresentKind present, std::string* error) {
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
    // The starting size fits the screen's usable area (panels and docks left out).
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (VgaWidth * scale > usable.w || ShownHeight * scale > usable.h)) --scale;
    // The two programs told apart by their windows.
    bool ultraSoundOnly = std::string(program_invocation_short_name) == "intro_gus";
    Window = SDL_CreateWindow(ultraSoundOnly ? "Retrace (UltraSound only)" : "Retrace", SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, VgaWidth * scale, ShownHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!Window) {
        *error = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(Window, VgaWidth, ShownHeight);
    PresentRefused = WindowPictureStart(Window, present);
    return true;
}

}  // namespace

bool WindowStart(int scale, HostPresentKind present, std::string* error) {
    // Ctrl+C in the terminal stays the host's. Without a GPU the picture is scaled
    // here, so the window surface needs no graphics driver of the host.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The PC takes scan codes, never text: the input method SDL opens gets an empty
    // Compose table instead of parsing the locale's (about 12 ms of start-up).
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    NoBusAutolaunch();
    auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        *error = NoDisplay();
        return false;
    }
    WatchForLostX11Display(OnDisplayLost);
    QuietStderr();
    bool opened = OpenWindow(scale, present, error);
    RestoreStderr();
    if (!opened) return false;
    if (!PresentRefused.empty())
        std::fprintf(stderr, "retrace: RETRACE_PRESENT=gpu: %s; drawing into the window surface\n",
                     PresentRefused.c_str());
    SDL_StopTextInput();
    AtDosExit(CloseWindow);
    VgaSetFrameHook(OnRetrace);
    VgaSetScanOutHook(OnScanOut);
    RaiseFramePriority();
    // The first frame goes ahead of the sound server's connection (milliseconds).
    WindowPicturePresent(MonitorPictureAt(0));
    WindowAudioInstall();
    return true;
}
