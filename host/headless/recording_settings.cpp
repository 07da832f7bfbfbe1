// Reads and checks the RETRACE_VIDEO settings.
#include "host/headless/recording_settings.h"

#include <cctype>
#include <cstdio>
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

// The format a name's ending asks for, whatever its case; false for any other.
bool FormatOf(const std::string& path, VideoFormat* format) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ending = path.substr(dot + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const struct {
        const char* Ending;
        VideoFormat Format;
    } known[] = {{"mp4", VideoFormat::Mp4}, {"mkv", VideoFormat::Mkv}, {"webm", VideoFormat::WebM},
                 {"gif", VideoFormat::Gif}};
    for (const auto& k : known)
        if (ending == k.Ending) {
            *format = k.Format;
            return true;
        }
    return false;
}

}  // namespace

bool ReadRecordingSettings(bool headless, RecordingSettings* settings, std::string* error) {
    *settings = {};
    const char* names[] = {"RETRACE_VIDEO",      "RETRACE_VIDEO_CODEC", "RETRACE_VIDEO_SIZE",
                           "RETRACE_VIDEO_FROM", "RETRACE_VIDEO_TO",    "RETRACE_VIDEO_FPS"};
    for (const char* name : names)
        if (Setting(name) && !headless) {
            *error = std::string(name) + " needs RETRACE_BACKEND=headless";
            return false;
        }
    if (const char* v = Setting("RETRACE_VIDEO")) {
        settings->Path = v;
        if (!FormatOf(settings->Path, &settings->Format)) {
            *error = "RETRACE_VIDEO: expected a name ending in .mp4, .mkv, .webm or .gif, got " + ShownValue(v);
            return false;
        }
    }
    bool gif = settings->Format == VideoFormat::Gif;
    if (const char* v = Setting("RETRACE_VIDEO_CODEC")) {
        std::string codec(v);
        if (codec != "h264" && codec != "lossless") {
            *error = "RETRACE_VIDEO_CODEC: expected h264 or lossless, got " + ShownValue(codec);
            return false;
        }
        settings->Lossless = codec == "lossless";
        if (settings->Lossless && (gif || settings->Format == VideoFormat::WebM)) {
            *error = "RETRACE_VIDEO_CODEC: lossless is for .mp4 and .mkv (a .gif is exact as it is)";
            return false;
        }
    }
    // Browsers hold a GIF frame shorter than 2/100 s for a tenth of a second instead.
    if (gif) settings->Fps = 50;
    if (const char* v = Setting("RETRACE_VIDEO_FPS")) {
        std::string fps(v);
        if (fps != "30" && fps != "50" && (fps != "60" || gif)) {
            *error = std::string("RETRACE_VIDEO_FPS: expected 30, 50") + (gif ? " (a .gif)" : " or 60") + ", got " +
                     ShownValue(fps);
            return false;
        }
        settings->Fps = std::atoi(v);
    }
    // GIF files are large: a smaller picture unless one is asked for.
    if (gif) {
        settings->Width = 640;
        settings->Height = 480;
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
    if (settings->Path.empty())
        for (const char* name : names)
            if (Setting(name))
                std::fprintf(stderr, "retrace: warning: %s is set but RETRACE_VIDEO is not: no video is recorded\n",
                             name);
    return true;
}
