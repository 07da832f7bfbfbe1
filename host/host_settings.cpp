// The RETRACE_ variables read into the host settings, a bad value refused with its reason.
#include "host/host_settings.h"

#include <cstdlib>
#include <string>
#include "host/headless/capture_selection.h"
#include "host/headless/key_script.h"
#include "host/headless/recording_settings.h"
#include "host/shown_value.h"

namespace {

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool ParseWhole(const char* text, long low, long high, long* value) {
    std::string s(text);
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stol(s);
    return *value >= low && *value <= high;
}

}  // namespace

bool ReadHostSettings(HostSettings* settings, std::string* error) {
    *settings = {};
    if (const char* v = Setting("RETRACE_BACKEND")) {
        std::string backend(v);
        if (backend != "window" && backend != "headless") {
            *error = "RETRACE_BACKEND: expected window or headless, got " + ShownValue(backend);
            return false;
        }
        settings->Headless = backend == "headless";
    }
    long number = 0;
    if (const char* v = Setting("RETRACE_SCALE")) {
        if (!ParseWhole(v, 1, 10, &number)) {
            *error = "RETRACE_SCALE: expected a whole number from 1 to 10, got " + ShownValue(v);
            return false;
        }
        settings->WindowScale = static_cast<int>(number);
    }
    if (const char* v = Setting("RETRACE_DOS_MEMORY")) {
        if (!ParseWhole(v, 64, 512, &number)) {
            *error = "RETRACE_DOS_MEMORY: expected kilobytes from 64 to 512, got " + ShownValue(v);
            return false;
        }
        settings->DosMemoryKilobytes = static_cast<uint32_t>(number);
    }
    if (const char* v = Setting("RETRACE_AUDIO")) {
        std::string audio(v);
        if (audio != "auto" && audio != "pulse" && audio != "sdl") {
            *error = "RETRACE_AUDIO: expected auto, pulse or sdl, got " + ShownValue(audio);
            return false;
        }
        settings->Audio = audio == "pulse" ? HostAudioKind::PulseAudio
                          : audio == "sdl" ? HostAudioKind::Sdl
                                           : HostAudioKind::Auto;
    }
    if (const char* v = Setting("RETRACE_AUDIO_LATENCY")) {
        if (!ParseWhole(v, 5, 500, &number)) {
            *error = "RETRACE_AUDIO_LATENCY: expected milliseconds from 5 to 500, got " + ShownValue(v);
            return false;
        }
        settings->AudioLatencyMs = static_cast<uint32_t>(number);
    }
    if (const char* v = Setting("RETRACE_PRESENT")) {
        std::string present(v);
        if (present != "auto" && present != "gpu" && present != "surface") {
            *error = "RETRACE_PRESENT: expected auto, gpu or surface, got " + ShownValue(present);
            return false;
        }
        settings->Present = present == "gpu"       ? HostPresentKind::Gpu
                            : present == "surface" ? HostPresentKind::Surface
                                                   : HostPresentKind::Auto;
    }
    std::string reason;
    if (const char* v = Setting("RETRACE_CAPTURE")) {
        if (!ParseCaptureSelection(v, &settings->Capture, &reason)) {
            *error = "RETRACE_CAPTURE: " + reason;
            return false;
        }
    }
    if (const char* v = Setting("RETRACE_CAPTURE_DIR")) settings->CaptureDirectory = v;
    if (const char* v = Setting("RETRACE_SCREENSHOT_DIR")) settings->ScreenshotDirectory = v;
    if (const char* v = Setting("RETRACE_TRACE")) settings->TracePath = v;
    if (const char* v = Setting("RETRACE_KEYS")) {
        if (!ParseKeyScript(v, &settings->Keys, &reason)) {
            *error = "RETRACE_KEYS: " + reason;
            return false;
        }
    }
    if (const char* v = Setting("RETRACE_END")) {
        if (!ParseMoment(v, &settings->End) || settings->End == 0) {
            *error = "RETRACE_END: expected a frame or a time after the start (100, 2.5s, 300ms), got " + ShownValue(v);
            return false;
        }
    }
    if (!settings->Headless && (Setting("RETRACE_CAPTURE") || Setting("RETRACE_END"))) {
        *error = "RETRACE_CAPTURE and RETRACE_END need RETRACE_BACKEND=headless";
        return false;
    }
    return ReadRecordingSettings(settings->Headless, &settings->Video, error);
}
