// The capture selection's reading: "all", frames and ranges of frames.
#include "host/headless/capture_selection.h"

#include "host/comma_items.h"
#include "host/shown_value.h"

namespace {

bool ParseFrame(const std::string& text, int64_t* frame) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *frame = std::stoll(text);
    return true;
}

}  // namespace

bool ParseCaptureSelection(const std::string& text, CaptureSelection* selection, std::string* error) {
    *selection = {};
    if (text == "all") {
        selection->All = true;
        return true;
    }
    if (text.empty() || text.back() == ',') {
        *error = "a list may not be empty or end with a comma";
        return false;
    }
    for (const std::string& item : CommaItems(text)) {
        size_t dash = item.find('-');
        int64_t first = 0, last = 0;
        bool ok = ParseFrame(item.substr(0, dash), &first);
        if (ok) ok = dash == std::string::npos ? (last = first, true) : ParseFrame(item.substr(dash + 1), &last);
        if (!ok || last < first) {
            *error = ShownValue(item) + " is not a frame or a range of frames (all, 10, 100-200)";
            return false;
        }
        selection->Ranges.push_back({first, last});
    }
    if (selection->Ranges.empty()) {
        *error = "no frames given";
        return false;
    }
    return true;
}
