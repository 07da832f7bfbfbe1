// Reading key scripts: key names and scan codes, frames or times, presses and releases in order.
#include "host/headless/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include "pc/keyboard.h"
#include "host/comma_items.h"
#include "host/shown_value.h"
#include "pc/vga.h"

namespace {

bool ParseKey(const std::string& name, uint8_t* code) {
    static const struct {
        const char* Name;
        uint8_t Code;
    } named[] = {{"esc", ScanEsc}, {"lshift", ScanLeftShift}, {"enter", ScanEnter},
                 {"backspace", ScanBackspace}, {"up", ScanUp}, {"down", ScanDown}, {"space", 0x39}};
    for (const auto& n : named)
        if (name == n.Name) {
            *code = n.Code;
            return true;
        }
    if (name.size() == 1) {
        static const char letters[] = "qwertyuiopasdfghjklzxcvbnm";
        static const uint8_t letterCodes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                              0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                              0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
        char c = name[0];
        if (c >= '1' && c <= '9') {
            *code = static_cast<uint8_t>(0x02 + (c - '1'));
            return true;
        }
        if (c == '0') {
            *code = 0x0B;
            return true;
        }
        for (int i = 0; letters[i]; ++i)
            if (letters[i] == c) {
                *code = letterCodes[i];
                return true;
            }
    }
    if (name.size() > 2 && name[0] == '0' && name[1] == 'x') {
        char* end = nullptr;
        long v = std::strtol(name.c_str() + 2, &end, 16);
        if (*end == '\0' && v >= 1 && v <= 0x7F) {
            *code = static_cast<uint8_t>(v);
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseMoment(const std::string& text, int64_t* frame) {
    if (text.empty()) return false;
    char* end = nullptr;
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        if (text.size() > 9) return false;
        *frame = std::strtoll(text.c_str(), &end, 10);
        return true;
    }
    double value = std::strtod(text.c_str(), &end);
    std::string unit(end);
    double seconds;
    if (unit == "s")
        seconds = value;
    else if (unit == "ms")
        seconds = value / 1000;
    else
        return false;
    if (!(seconds >= 0 && seconds < 1e6) || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    Nanoseconds t = static_cast<Nanoseconds>(seconds * 1e9);
    int64_t n = VgaFramesBegunBy(t);
    if (n > 0 && VgaRetraceStart(n - 1) == t) --n;
    *frame = n;
    return true;
}

bool ParseKeyScript(const std::string& text, std::vector<ScriptedKey>* keys, std::string* error) {
    keys->clear();
    if (text.empty() || text.back() == ',') {
        *error = "a list may not be empty or end with a comma";
        return false;
    }
    for (const std::string& item : CommaItems(text)) {
        size_t at = item.find('@');
        uint8_t code = 0;
        if (at == std::string::npos || !ParseKey(item.substr(0, at), &code)) {
            *error = ShownValue(item) + " is not key@frame or key@frame-frame (keys: esc, lshift, enter, ...)";
            return false;
        }
        std::string when = item.substr(at + 1);
        size_t dash = when.find('-');
        int64_t press = 0, release = 0;
        if (!ParseMoment(when.substr(0, dash), &press) ||
            (dash != std::string::npos && (!ParseMoment(when.substr(dash + 1), &release) || release < press))) {
            *error = ShownValue(item) + " has no valid frame or time (100, 2.5s, 300ms; release not before press)";
            return false;
        }
        keys->push_back({press, code});
        if (dash != std::string::npos) keys->push_back({release, static_cast<uint8_t>(code | ScanRelease)});
    }
    if (keys->empty()) {
        *error = "no keys given";
        return false;
    }
    std::stable_sort(keys->begin(), keys->end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.Frame < b.Frame; });
    return true;
}
