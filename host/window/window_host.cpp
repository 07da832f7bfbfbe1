// The window host module's one entry: its operations for the composition root.
#include "host/window/window_host.h"

#include "host/key_queue.h"
#include "host/window/screenshot.h"
#include "host/window/window_audio.h"
#include "host/window/window_backend.h"

extern "C" const WindowHost* RetraceWindowHost() {
    static constexpr WindowHost Host{WindowStart, KeyQueueScript, ScreenshotStart, WindowAudioChoose, WindowAudioInstall};
    return &Host;
}
