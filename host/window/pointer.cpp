// Hides a still mouse pointer over the full-screen show, as video players do.
#include "host/window/pointer.h"

#include <SDL.h>

namespace {

// How long a pointer stays still before it hides.
constexpr Uint64 StillMilliseconds = 1500;

Uint64 LastMoved = 0;
bool Hidden = false;

void Show(bool shown) {
    if (Hidden != shown) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    Hidden = !shown;
}

}  // namespace

void PointerMoved() {
    LastMoved = SDL_GetTicks64();
    Show(true);
}

void PointerTick(bool fullScreen) {
    if (!fullScreen) return Show(true);
    if (SDL_GetTicks64() - LastMoved >= StillMilliseconds) Show(false);
}
