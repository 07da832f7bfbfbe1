// The names of the host's RETRACE_ settings, and a warning for one that is none of them.
#pragma once
#include <string_view>

// Whether a program or script of ours reads this RETRACE_ variable.
bool IsKnownSetting(std::string_view name);

// One line on stderr for each RETRACE_ variable in the environment that no program or
// script of ours reads (a typo like RETRACE_SCALES), naming the closest setting.
void WarnUnknownSettings();
