// Starting the PC for a program: stop signals, settings, power-on, trace, cards, then its backend.
#include "host/host_start.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "pc/dos_exit.h"
#include "pc/pc_reset.h"
#include "host/headless/headless_backend.h"
#include "host/headless/video_recording.h"
#include "host/host_settings.h"
#include "host/shown_value.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "host/wav_writer.h"
#include "host/stop_signals.h"
#include "pc/stop_request.h"
#include "host/window/screenshot.h"
#include "pc/trace.h"
#include "host/trace_file.h"
#include "host/window/window_audio.h"
#include "host/window/window_backend.h"

namespace {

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

// What every program on the PC starts with: stop signals, settings, power-on state,
// sound cards and WAV file; for a program with a monitor also a recording's set-up,
// which may change what the run writes.
HostSettings StartPc(bool display) {
    InstallStopSignals();
    HostSettings settings;
    std::string error;
    if (!ReadHostSettings(&settings, &error)) Refuse(error);
    PcReset(settings.Headless, settings.DosMemoryKilobytes);
    const char* wav = std::getenv("RETRACE_WAV");
    std::string wavPath = wav ? wav : "";
    if (display && !settings.Video.Path.empty() &&
        !RecordingPrepare(settings.Video, &settings.Capture, &settings.CaptureDirectory, &wavPath,
                          &settings.TracePath, &error))
        Refuse(error);
    if (!settings.TracePath.empty() && !TraceOpen(settings.TracePath))
        Refuse("RETRACE_TRACE: cannot write " + ShownValue(settings.TracePath));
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
        HeadlessStart(settings.Capture, settings.CaptureDirectory, settings.Keys);
        if (!settings.Video.Path.empty()) RecordingStart();
    } else {
        WindowAudioChoose(settings.Audio, settings.AudioLatencyMs);
        if (!WindowStart(settings.WindowScale, &error)) Refuse(error);
        ScreenshotFolder(settings.ScreenshotDirectory);
    }
    StopIfRequested();  // a signal during start-up
}

void HostStartWithoutDisplay() {
    HostSettings settings = StartPc(false);
    if (!settings.Headless) {
        WindowAudioChoose(settings.Audio, settings.AudioLatencyMs);
        WindowAudioInstall();
    }
    StopIfRequested();  // a signal during start-up
}
