// Xlib's I/O error handler, the one place it reports a lost connection.
#include "host/window/display_loss.h"

#include <X11/Xlib.h>

namespace {

void (*OnLost)() = nullptr;

int OnIoError(Display*) {
    OnLost();
    return 0;  // not reached: OnLost ends the process
}

}  // namespace

void WatchForLostX11Display(void (*onLost)()) {
    OnLost = onLost;
    XSetIOErrorHandler(OnIoError);
}
