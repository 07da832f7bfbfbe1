// The RETRACE_ variables read into the host settings, a bad value refused with its reason.
#include "host/host_settings.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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

// A setting that names one of a few choices, when set: false and the reason, the
// choices listed, when it names none of them.
template <typename Choice, size_t Count>
bool ReadChoice(const char* name, const std::pair<std::string_view, Choice> (&choices)[Count], Choice* chosen,
                std::string* error) {
    const char* v = Setting(name);
    if (!v) return true;
    for (const auto& [word, choice] : choices)
        if (word == v) {
            *chosen = choice;
            return true;
        }
    std::string expected;
    for (size_t i = 0; i < Count; ++i)
        expected += (i == 0 ? "" : i + 1 == Count ? " or " : ", ") + std::string(choices[i].first);
    *error = std::string(name) + ": expected " + expected + ", got " + ShownValue(v);
    return false;
}

}  // namespace

bool ReadHostSettings(HostSettings* settings, std::string* error) {
    *settings = {};
    constexpr std::pair<std::string_view, bool> Backends[] = {{"window", false}, {"headless", true}};
    if (!ReadChoice("RETRACE_BACKEND", Backends, &settings->Headless, error)) return false;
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
    constexpr std::pair<std::string_view, HostAudioKind> Audio[] = {
        {"auto", HostAudioKind::Auto}, {"pulse", HostAudioKind::PulseAudio}, {"sdl", HostAudioKind::Sdl}};
    if (!ReadChoice("RETRACE_AUDIO", Audio, &settings->Audio, error)) return false;
    if (const char* v = Setting("RETRACE_AUDIO_LATENCY")) {
        if (!ParseWhole(v, 5, 500, &number)) {
            *error = "RETRACE_AUDIO_LATENCY: expected milliseconds from 5 to 500, got " + ShownValue(v);
            return false;
        }
        settings->AudioLatencyMs = static_cast<uint32_t>(number);
    }
    constexpr std::pair<std::string_view, HostPresentKind> Present[] = {
        {"auto", HostPresentKind::Auto}, {"gpu", HostPresentKind::Gpu}, {"surface", HostPresentKind::Surface}};
    if (!ReadChoice("RETRACE_PRESENT", Present, &settings->Present, error)) return false;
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
