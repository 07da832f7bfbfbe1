// Quoting and cutting outside values for one-line messages.
#include "host/shown_value.h"

namespace {

constexpr size_t ShownBytes = 40;

std::string Shown(std::string_view value, size_t most) {
    std::string shown = "'";
    for (size_t i = 0; i < value.size() && i < most; ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c > 0x7E) {
            static const char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (value.size() > most) return shown + "...' (" + std::to_string(value.size()) + " bytes)";
    return shown + "'";
}

}  // namespace

std::string ShownValue(std::string_view value) { return Shown(value, ShownBytes); }

std::string ShownName(std::string_view name) { return Shown(name, name.size()); }
