// The emulated PC brought up on a web page: its settings come from the page's address.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "pc/clock.h"
#include "pc/dos_exit.h"
#include "pc/pc_reset.h"
#include "host/host_settings.h"
#include "host/host_start.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "pc/trace.h"
#include "host/trace_file.h"
#include "host/web/web_audio.h"
#include "host/web/web_backend.h"

void HostStart(int, char**) {
    PcReset(false, HostSettings{}.DosMemoryKilobytes);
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
