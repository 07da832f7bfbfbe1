// Reads and checks the RETRACE_VIDEO settings.
#include "host/headless/recording_settings.h"

#include <cstdlib>
#include "host/headless/key_script.h"
#include "host/shown_value.h"

namespace {

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// "1280x960": a 4:3 size with even sides (4:2:0 video needs them), 320x240 to 3840x2880.
bool ParseSize(const std::string& text, int* width, int* height) {
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x > 4 || text.size() - x - 1 == 0 || text.size() - x - 1 > 4 ||
        text.find_first_not_of("0123456789x") != std::string::npos || text.find('x', x + 1) != std::string::npos)
        return false;
    *width = std::atoi(text.substr(0, x).c_str());
    *height = std::atoi(text.substr(x + 1).c_str());
    return *width * 3 == *height * 4 && *width % 8 == 0 && *width >= 320 && *width <= 3840;
}

}  // namespace

bool ReadRecordingSettings(bool headless, RecordingSettings* settings, std::string* error) {
    *settings = {};
    const char* names[] = {"RETRACE_VIDEO", "RETRACE_VIDEO_CODEC", "RETRACE_VIDEO_SIZE", "RETRACE_VIDEO_FROM",
                           "RETRACE_VIDEO_TO"};
    for (const char* name : names)
        if (Setting(name) && !headless) {
            *error = std::string(name) + " needs RETRACE_BACKEND=headless";
            return false;
        }
    if (const char* v = Setting("RETRACE_VIDEO")) settings->Path = v;
    if (const char* v = Setting("RETRACE_VIDEO_CODEC")) {
        std::string codec(v);
        if (codec != "h264" && codec != "lossless") {
            *error = "RETRACE_VIDEO_CODEC: expected h264 or lossless, got " + ShownValue(codec);
            return false;
        }
        settings->Lossless = codec == "lossless";
    }
    if (const char* v = Setting("RETRACE_VIDEO_SIZE")) {
        if (!ParseSize(v, &settings->Width, &settings->Height)) {
            *error = std::string("RETRACE_VIDEO_SIZE: expected a 4:3 size with a width divisible by 8 from "
                                 "320x240 to 3840x2880 (1280x960, 1440x1080), got ") + ShownValue(v);
            return false;
        }
    }
    if (const char* v = Setting("RETRACE_VIDEO_FROM")) {
        if (!ParseMoment(v, &settings->From)) {
            *error = std::string("RETRACE_VIDEO_FROM: expected a frame or a time (100, 2.5s, 300ms), got ") + ShownValue(v);
            return false;
        }
    }
    if (const char* v = Setting("RETRACE_VIDEO_TO")) {
        if (!ParseMoment(v, &settings->To) || settings->To <= settings->From) {
            *error = std::string("RETRACE_VIDEO_TO: expected a frame or a time after RETRACE_VIDEO_FROM, got ") +
                     ShownValue(v);
            return false;
        }
    }
    return true;
}
