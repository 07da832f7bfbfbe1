// Loading the window host module when a run needs a window or the host's speakers.
#pragma once
#include <string>
#include "host/window/window_host.h"

// The window host, loaded on first use (with SDL and its libraries); nullptr and a
// one-line reason when the module or a library under it cannot be loaded.
const WindowHost* LoadWindowHost(std::string* error);
