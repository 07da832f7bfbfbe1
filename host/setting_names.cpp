// Warns of RETRACE_ variables that nothing reads, with the setting meant.
#include "host/setting_names.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include "host/shown_value.h"

extern char** environ;

namespace {

// Every setting the programs read, and those of the scripts that start them.
constexpr std::string_view Known[] = {
    "RETRACE_BACKEND",    "RETRACE_SCALE",         "RETRACE_DOS_MEMORY",   "RETRACE_CARDS",    "RETRACE_WAV",
    "RETRACE_CAPTURE",    "RETRACE_CAPTURE_DIR",   "RETRACE_KEYS",         "RETRACE_TRACE",    "RETRACE_SCREENSHOT_DIR",
    "RETRACE_AUDIO",      "RETRACE_AUDIO_LATENCY", "RETRACE_PRESENT",      "RETRACE_VIDEO",    "RETRACE_VIDEO_CODEC",
    "RETRACE_VIDEO_SIZE", "RETRACE_VIDEO_FPS",     "RETRACE_VIDEO_FROM",   "RETRACE_VIDEO_TO", "RETRACE_END",
    "RETRACE_PROGRAM",    "RETRACE_WEB_PORT",      "RETRACE_NATIVE_BUILD",
};

// Edits (insertions, deletions, changes) from one name to the other.
size_t Distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

bool IsKnownSetting(std::string_view name) {
    return std::find(std::begin(Known), std::end(Known), name) != std::end(Known);
}

void WarnUnknownSettings() {
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        std::string_view name = text.substr(0, text.find('='));
        if (name.rfind("RETRACE_", 0) != 0 || IsKnownSetting(name)) continue;
        auto closest = std::min_element(
            std::begin(Known), std::end(Known),
            [&](std::string_view x, std::string_view y) { return Distance(name, x) < Distance(name, y); });
        std::string line = "retrace: warning: " + ShownValue(name) + " is not a setting";
        if (Distance(name, *closest) <= 3) line += " (did you mean " + std::string(*closest) + "?)";
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
