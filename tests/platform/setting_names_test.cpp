// The settings the README's table lists are the ones the programs know.
#include "host/setting_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// The RETRACE_ names in the first cell of each row of the README's settings table.
std::vector<std::string> ReadmeSettings() {
    std::ifstream readme(README_PATH);
    std::vector<std::string> names;
    const std::regex name("`(RETRACE_[A-Z_]+)`");
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `RETRACE_", 0) != 0) continue;
        const std::string cell = line.substr(0, line.find('|', 1));
        for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it) names.push_back((*it)[1]);
    }
    return names;
}

TEST(SettingNamesTest, EverySettingTheReadmeListsIsKnownAndATypoIsNot) {
    const std::vector<std::string> names = ReadmeSettings();
    ASSERT_GE(names.size(), 15u) << "the README's settings table was not found";
    for (const std::string& name : names) EXPECT_TRUE(IsKnownSetting(name)) << name;
    for (const char* typo : {"RETRACE_SCALES", "RETRACE_AUDIO_LATENCY_MS", "RETRACE_", "retrace_scale"})
        EXPECT_FALSE(IsKnownSetting(typo)) << typo;
}

}  // namespace
