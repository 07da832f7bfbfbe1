// A comma list taken apart without streams (which would double the web page's program).
#include "host/comma_items.h"

std::vector<std::string> CommaItems(const std::string& text) {
    std::vector<std::string> items;
    size_t from = 0;
    while (from < text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        items.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return items;
}
