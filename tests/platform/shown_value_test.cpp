// Outside values in one-line messages: quoted, escaped, cut.
#include <gtest/gtest.h>

#include "host/shown_value.h"

namespace {

TEST(ShownValue, EscapesWhatIsNotPrintableAndCutsLongValues) {
    struct Case {
        std::string Value, Shown;
    } cases[] = {
        {"headless", "'headless'"},
        {"", "''"},
        {"3\n\x1b[31mred", "'3\\n\\x1b[31mred'"},
        {"a\tb\\c\rd\x7f", "'a\\tb\\\\c\\x0dd\\x7f'"},
        {"j\xc3\xb6rg", "'j\\xc3\\xb6rg'"},
        {std::string("nul\0byte", 8), "'nul\\x00byte'"},
        {std::string(40, 'x'), "'" + std::string(40, 'x') + "'"},
        {std::string(100000, 'x'), "'" + std::string(40, 'x') + "...' (100000 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownValue(c.Value), c.Shown);
}

}  // namespace
