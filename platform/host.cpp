#include "platform/platform_start.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/dos_exit.h"
#include "platform/host.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/video_recording.h"
#include "platform/host_settings.h"
#include "platform/sound/sound_host.h"
#include "platform/stop_signals.h"
#include "platform/window/screenshot.h"
#include "platform/trace.h"
#include "platform/window/window_backend.h"

namespace {

[[noreturn]] void Refuse(const std::string& reason) {
    std::fprintf(stderr, "retrace: %s\n", reason.c_str());
    DosExit(2);  // closes whatever had started already
}

void MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) Refuse("RETRACE_CAPTURE_DIR: cannot create '" + path + "'");
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) Refuse("RETRACE_CAPTURE_DIR: '" + path + "' is not a folder");
}

}  // namespace

void PlatformStart(int, char**) {
    HostSettings settings;
    std::string error;
    if (!ReadHostSettings(&settings, &error)) Refuse(error);

    PlatformReset(settings.Headless, settings.DosMemoryKilobytes);
    const char* wav = std::getenv("RETRACE_WAV");
    std::string wavPath = wav ? wav : "";
    bool recording = !settings.Video.Path.empty();
    if (recording && !RecordingPrepare(settings.Video, &settings.Capture, &settings.CaptureDirectory, &wavPath,
                                       &settings.TracePath, &error))
        Refuse(error);
    if (!settings.TracePath.empty() && !TraceOpen(settings.TracePath))
        Refuse("RETRACE_TRACE: cannot write '" + settings.TracePath + "'");
    if (!SoundCardsConfigure(std::getenv("RETRACE_CARDS"), wavPath.c_str(), settings.Headless, &error))
        Refuse(error);
    if (settings.Headless) {
        if (settings.Capture.All || !settings.Capture.Ranges.empty()) MakeDirectory(settings.CaptureDirectory);
        HeadlessStart(settings.Capture, settings.CaptureDirectory, settings.Keys);
    } else if (!WindowStart(settings.WindowScale, &error)) {
        Refuse(error);
    } else {
        ScreenshotFolder(settings.ScreenshotDirectory);
    }
    if (recording) RecordingStart();
    InstallStopSignals();
}
