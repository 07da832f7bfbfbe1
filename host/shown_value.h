// Outside values as one-line messages show them.
#pragma once
#include <string>
#include <string_view>

// A value from outside (a setting, a path) as a one-line message shows it: in quotes,
// cut after 40 bytes with its length said, and every byte that is not printable
// ASCII escaped (\n, \t, \xNN), so that no value can break the line, fill the
// terminal or reach it as an escape sequence.
std::string ShownValue(std::string_view value);
// A name the user goes on to use (a file just written): quoted and escaped the same
// way, never cut.
std::string ShownName(std::string_view name);
