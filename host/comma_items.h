// The items of a comma list in a setting, as the settings' readers take them apart.
#pragma once
#include <string>
#include <vector>

// "a,,b" gives a, "", b; a comma at the end adds no empty item; "" gives none.
std::vector<std::string> CommaItems(const std::string& text);
