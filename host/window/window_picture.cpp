// The window's picture: what changed since the frame shown, drawn on the GPU or into the surface.
#include "host/window/window_picture.h"

#include <glob.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/window/picture_layout.h"
#include "host/window/picture_scaler.h"
#include "pc/trace.h"
#include "pc/vga.h"

namespace {

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;  // nullptr: the window surface
SDL_Texture* Texture = nullptr;
int TextureWidth = 0, TextureHeight = 0;
// The picture at its size in the window when the window's surface has no 8 bits a
// channel (then it is blitted); otherwise scaled straight into the window surface.
SDL_Surface* Converted = nullptr;
PictureScaler Scaler;
std::vector<uint32_t> TexturePixels;  // the picture through the DAC, for the texture

// What the window shows, so that an unchanged frame costs the host nothing.
struct ShownFrame {
    bool Valid = false;  // false: the window needs drawing whole
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
    VgaDacEntry Dac[256];
};
ShownFrame Shown;
std::vector<uint8_t> ChangedRows;  // a flag a picture row

bool HasRenderNode() {
    glob_t found{};
    bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Mesa's processor renderers behind an OpenGL renderer: no GPU after all.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    std::string name = info.name ? info.name : "";
    if (name == "software") return true;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned GlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(GlRenderer) : nullptr;
    std::string gl = text ? reinterpret_cast<const char*>(text) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}

// Marks the rows that differ from what is shown and takes them in; false when none do.
bool TakeChanges(const MonitorPicture& picture) {
    const size_t width = static_cast<size_t>(picture.Width);
    const size_t height = static_cast<size_t>(picture.Height);
    bool whole = !Shown.Valid || Shown.Width != picture.Width || Shown.Height != picture.Height ||
                 std::memcmp(Shown.Dac, VgaDac(), sizeof Shown.Dac) != 0;
    ChangedRows.assign(height, whole ? 1 : 0);
    if (whole) {
        Shown.Pixels.assign(picture.Pixels, picture.Pixels + width * height);
    } else {
        bool any = false;
        for (size_t y = 0; y < height; ++y) {
            const uint8_t* row = picture.Pixels + y * width;
            if (std::memcmp(&Shown.Pixels[y * width], row, width) == 0) continue;
            std::memcpy(&Shown.Pixels[y * width], row, width);
            ChangedRows[y] = 1;
            any = true;
        }
        if (!any) return false;
    }
    Shown.Width = picture.Width;
    Shown.Height = picture.Height;
    std::memcpy(Shown.Dac, VgaDac(), sizeof Shown.Dac);
    return true;
}

bool PresentOnGpu(const MonitorPicture& picture) {
    if (!Texture || TextureWidth != picture.Width || TextureHeight != picture.Height) {
        if (Texture) SDL_DestroyTexture(Texture);
        Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture.Width,
                                    picture.Height);
        if (!Texture) return false;
        SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
        TextureWidth = picture.Width;
        TextureHeight = picture.Height;
        ChangedRows.assign(static_cast<size_t>(picture.Height), 1);
    }
    uint8_t palette[256 * 3];
    MonitorPaletteRgb(palette);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<uint32_t>(palette[i * 3]) << 16 |
                     static_cast<uint32_t>(palette[i * 3 + 1]) << 8 | palette[i * 3 + 2];
    const size_t width = static_cast<size_t>(picture.Width);
    TexturePixels.resize(width * static_cast<size_t>(picture.Height));
    // Each stretch of changed rows goes up in one update.
    for (int y = 0; y < picture.Height;) {
        if (!ChangedRows[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        const int first = y;
        for (; y < picture.Height && ChangedRows[static_cast<size_t>(y)]; ++y) {
            const uint8_t* row = picture.Pixels + static_cast<size_t>(y) * width;
            uint32_t* out = &TexturePixels[static_cast<size_t>(y) * width];
            for (size_t x = 0; x < width; ++x) out[x] = colours[row[x]];
        }
        SDL_Rect rows{0, first, picture.Width, y - first};
        SDL_UpdateTexture(Texture, &rows, &TexturePixels[static_cast<size_t>(first) * width],
                          static_cast<int>(width * 4));
    }
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    PictureRect r = PictureRectFor(outputWidth, outputHeight);
    SDL_Rect target{r.X, r.Y, r.Width, r.Height};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
    return true;
}

bool Has8BitChannels(Uint32 format) {
    return SDL_BYTESPERPIXEL(format) == 4 && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

void FillBorder(SDL_Surface* window, PictureRect r) {
    const SDL_Rect bars[4] = {{0, 0, window->w, r.Y},
                              {0, r.Y + r.Height, window->w, window->h - r.Y - r.Height},
                              {0, r.Y, r.X, r.Height},
                              {r.X + r.Width, r.Y, window->w - r.X - r.Width, r.Height}};
    SDL_FillRects(window, bars, 4, SDL_MapRGB(window->format, 0, 0, 0));
}

bool PresentOnSurface(const MonitorPicture& picture, bool whole) {
    SDL_Surface* window = SDL_GetWindowSurface(Window);
    if (!window) return false;
    PictureRect r = PictureRectFor(window->w, window->h);
    if (Scaler.Width != r.Width || Scaler.Height != r.Height || Scaler.SourceWidth != picture.Width ||
        Scaler.SourceHeight != picture.Height) {
        whole = true;
        if (r.Width >= 1 && r.Height >= 1) ScalerResize(&Scaler, r.Width, r.Height, picture.Width, picture.Height);
    }
    if (whole) FillBorder(window, r);
    ScaledRows rows{0, 0};
    if (r.Width >= 1 && r.Height >= 1) {
        bool direct = Has8BitChannels(window->format->format);
        if (!direct && (!Converted || Converted->w != r.Width || Converted->h != r.Height)) {
            if (Converted) SDL_FreeSurface(Converted);
            Converted = SDL_CreateRGBSurfaceWithFormat(0, r.Width, r.Height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!Converted) return false;
            SDL_SetSurfaceBlendMode(Converted, SDL_BLENDMODE_NONE);
            whole = true;
        }
        SDL_Surface* target = direct ? window : Converted;
        uint8_t palette[256 * 3];
        MonitorPaletteRgb(palette);
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = SDL_MapRGB(target->format, palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        uint8_t* out = static_cast<uint8_t*>(target->pixels);
        if (direct) out += static_cast<size_t>(r.Y) * static_cast<size_t>(target->pitch) + static_cast<size_t>(r.X) * 4;
        rows = ScalePicture(&Scaler, picture.Pixels, colours, whole ? nullptr : ChangedRows.data(), out, target->pitch);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        if (!direct && rows.End > rows.First) {
            SDL_Rect from{0, rows.First, r.Width, rows.End - rows.First};
            SDL_Rect to{r.X, r.Y + rows.First, r.Width, rows.End - rows.First};
            SDL_BlitSurface(Converted, &from, window, &to);
        }
    }
    if (whole) return SDL_UpdateWindowSurface(Window) == 0;
    if (rows.End <= rows.First) return true;
    SDL_Rect changed{r.X, r.Y + rows.First, r.Width, rows.End - rows.First};
    return SDL_UpdateWindowSurfaceRects(Window, &changed, 1) == 0;
}

}  // namespace

std::string WindowPictureStart(SDL_Window* window, HostPresentKind present) {
    Window = window;
    Shown = {};
    if (present == HostPresentKind::Surface || (present == HostPresentKind::Auto && !HasRenderNode())) {
        Trace("window picture surface");
        return "";
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the PC's retrace paces the frames, not the host's
    Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (Renderer && present == HostPresentKind::Auto && DrawsOnTheProcessor(Renderer)) {
        SDL_DestroyRenderer(Renderer);
        Renderer = nullptr;
    }
    SDL_RendererInfo info{};
    if (Renderer && SDL_GetRendererInfo(Renderer, &info) == 0) {
        Trace("window picture gpu %s", info.name);
        return "";
    }
    Trace("window picture surface");
    return present == HostPresentKind::Gpu ? std::string("no renderer: ") + SDL_GetError() : "";
}

bool WindowPicturePresent(const MonitorPicture& picture) {
    bool whole = !Shown.Valid;
    if (!TakeChanges(picture)) return false;
    bool shown = Renderer ? PresentOnGpu(picture) : PresentOnSurface(picture, whole);
    Shown.Valid = shown;
    return shown;
}

void WindowPictureInvalidate() { Shown.Valid = false; }

void WindowPictureClose() {
    if (Texture) SDL_DestroyTexture(Texture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Converted) SDL_FreeSurface(Converted);
    Texture = nullptr;
    Renderer = nullptr;
    Converted = nullptr;
    Window = nullptr;
}
