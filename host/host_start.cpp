// Starting the PC for a program: stop signals, settings, power-on, trace, cards, then its backend.
#include "host/host_start.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "host/headless/headless_backend.h"
#include "host/headless/video_recording.h"
#include "host/host_settings.h"
#include "host/setting_names.h"
#include "host/shown_value.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "host/wav_writer.h"
#include "host/stop_signals.h"
#include "pc/stop_request.h"
#include "pc/trace.h"
#include "host/trace_file.h"
#include "host/window_host_loader.h"

namespace {

uint32_t DosMemoryKilobytes = 0;

[[noreturn]] void Refuse(const std::string& reason) {
    std::fprintf(stderr, "retrace: %s\n", reason.c_str());
    WavDiscard();  // a run that never started replaces no earlier recording
    DosExit(2);    // closes whatever had started already
}

void MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) Refuse("RETRACE_CAPTURE_DIR: cannot create " + ShownValue(path));
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) Refuse("RETRACE_CAPTURE_DIR: " + ShownValue(path) + " is not a folder");
}

// A program that found too little DOS memory ends as it says (often silently): the
// PC adds what it refused, so the cause is known.
void SayDosMemoryRefusal() {
    DosRefusal refusal{};
    if (!DosFirstRefusal(&refusal)) return;
    std::fprintf(stderr,
                 "retrace: DOS memory ran short: a block of %u bytes was refused, the largest free one held %u "
                 "bytes (RETRACE_DOS_MEMORY: %u KB)\n",
                 refusal.Asked * 16, refusal.LargestFree * 16, DosMemoryKilobytes);
}

// What every program on the PC starts with: stop signals, settings, power-on state,
// sound cards and WAV file; for a program with a monitor also a recording's set-up,
// which may change what the run writes.
HostSettings StartPc(bool display) {
    InstallStopSignals();
    HostSettings settings;
    std::string error;
    if (!ReadHostSettings(&settings, &error)) Refuse(error);
    WarnUnknownSettings();
    PcReset(settings.Headless, settings.DosMemoryKilobytes);
    DosMemoryKilobytes = settings.DosMemoryKilobytes;
    AtDosExit(SayDosMemoryRefusal);
    const char* wav = std::getenv("RETRACE_WAV");
    std::string wavPath = wav ? wav : "";
    if (display && !settings.Video.Path.empty() &&
        !RecordingPrepare(settings.Video, &settings.Capture, &settings.CaptureDirectory, &wavPath,
                          &settings.TracePath, &error))
        Refuse(error);
    if (!settings.TracePath.empty() && !TraceOpen(settings.TracePath, &error)) Refuse("RETRACE_TRACE: " + error);
    if (!SoundCardsConfigure(std::getenv("RETRACE_CARDS"), wavPath.c_str(), settings.Headless, &error))
        Refuse(error);
    return settings;
}

}  // namespace

void HostStart(int, char**) {
    HostSettings settings = StartPc(true);
    std::string error;
    if (settings.Headless) {
        if (settings.Capture.All || !settings.Capture.Ranges.empty()) MakeDirectory(settings.CaptureDirectory);
        HeadlessStart(settings.Capture, settings.CaptureDirectory, settings.Keys, settings.End);
        const char* cards = std::getenv("RETRACE_CARDS");
        if (cards && std::string(cards) == "none" && settings.Keys.empty() && settings.End < 0 &&
            settings.Video.Path.empty())
            std::fprintf(stderr, "retrace: with No Sound the show never ends by itself: give RETRACE_END (retrace "
                                 "--to) or an Esc in RETRACE_KEYS\n");
        if (!settings.Video.Path.empty()) RecordingStart();
    } else {
        const WindowHost* window = LoadWindowHost(&error);
        if (!window) Refuse(error);
        window->AudioChoose(settings.Audio, settings.AudioLatencyMs);
        if (!window->Start(settings.WindowScale, settings.Present, &error)) Refuse(error);
        window->ScriptKeys(settings.Keys);
        window->ScreenshotStart(settings.ScreenshotDirectory);
    }
    StopIfRequested();  // a signal during start-up
}

void HostStartWithoutDisplay() {
    HostSettings settings = StartPc(false);
    std::string error;
    const WindowHost* window = settings.Headless ? nullptr : LoadWindowHost(&error);
    // Without the window host's libraries the cards play into the silent sink.
    if (window) {
        window->AudioChoose(settings.Audio, settings.AudioLatencyMs);
        window->AudioInstall();
    }
    StopIfRequested();  // a signal during start-up
}
