// The emulated PC brought up on a web page: its settings, read as every host reads them, come from the page's address.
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

namespace {

[[noreturn]] void Refuse(const std::string& reason) {
    std::fprintf(stderr, "retrace: %s\n", reason.c_str());
    DosExit(2);
}

}  // namespace

void HostStart(int, char**) {
    HostSettings settings;
    std::string error;
    bool read = ReadHostSettings(&settings, &error);
    PcReset(false, settings.DosMemoryKilobytes);
    if (!read) Refuse(error);
    ClockRunOnMainThread(WebSleep);
    // The page keeps the trace's lines (stderr) when its address asks for them.
    if (!settings.TracePath.empty() && !TraceOpen("-")) Refuse("RETRACE_TRACE: cannot write the page's trace");
    WebAudioInstall();
    if (!SoundCardsConfigure(std::getenv("RETRACE_CARDS"), nullptr, false, &error)) Refuse(error);
    WebBackendStart();
}
