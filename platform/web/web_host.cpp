// The emulated PC brought up on a web page: its settings come from the page's address.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/clock.h"
#include "platform/dos_exit.h"
#include "platform/host.h"
#include "platform/host_settings.h"
#include "platform/platform_start.h"
#include "platform/sound/sound_host.h"
#include "platform/trace.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_backend.h"

void PlatformStart(int, char**) {
    PlatformReset(false, HostSettings{}.DosMemoryKilobytes);
    ClockRunOnMainThread(WebSleep);
    // The page keeps the trace's lines (stderr) when its address asks for them.
    if (const char* trace = std::getenv("RETRACE_TRACE"); trace && *trace) TraceOpen("-");
    WebAudioInstall();
    std::string error;
    if (!SoundCardsConfigure(std::getenv("RETRACE_CARDS"), nullptr, false, &error)) {
        std::fprintf(stderr, "retrace: %s\n", error.c_str());
        DosExit(2);
    }
    WebBackendStart();
}
