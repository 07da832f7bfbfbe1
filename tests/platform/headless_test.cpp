// The headless backend: scripted keys as a polling program sees them, capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include "host/file_writers.h"
#include "host/headless/headless_backend.h"
#include "host/headless/key_script.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"
#include "pc/vga.h"

namespace {

struct Seen {
    int64_t Frame;
    uint8_t ScanCode;
};

// Polls as the intro does, one keyboard read a frame, and notes each change.
std::vector<Seen> ChangesSeen(int frames) {
    std::vector<Seen> changes;
    uint8_t last = 0;
    for (int i = 0; i < frames; ++i) {
        uint8_t code = ReadPort(0x60);
        if (code != last) changes.push_back({VgaFramesBegunBy(ClockNow()) - 1, code});
        last = code;
        while (ReadPort(0x3DA) == 0) {
        }
        while (ReadPort(0x3DA) != 0) {
        }
    }
    return changes;
}

TEST(HeadlessKeys, KeysDueInTheSameFrameFollowEachOtherOneAFrame) {
    PcReset(true, 448);
    std::vector<ScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("esc@3-3,lshift@3,a@5,b@9", &keys, &error)) << error;
    HeadlessStart({}, "", keys);
    std::vector<Seen> changes = ChangesSeen(12);
    std::vector<std::pair<int64_t, uint8_t>> got;
    for (const Seen& s : changes) got.push_back({s.Frame, s.ScanCode});
    EXPECT_EQ(got, (std::vector<std::pair<int64_t, uint8_t>>{{3, 0x01}, {4, 0x81}, {5, 0x2A}, {6, 0x1E}, {9, 0x30}}));
}

TEST(HeadlessKeys, KeysAndCapturesComeOnAClockFarAhead) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("retrace-late-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Nanoseconds start = INT64_MAX / 1007 + 1;
    PcReset(true, 448, start);
    int64_t first = VgaFramesBegunBy(start);
    CaptureSelection capture;
    capture.Ranges.push_back({first + 2, first + 2});
    HeadlessStart(capture, dir.string(), {{first + 4, 0x01}});
    std::vector<Seen> changes = ChangesSeen(8);
    FileWritersFinish();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Frame, first + 4);
    EXPECT_EQ(changes[0].ScanCode, 0x01);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld", static_cast<long long>(first + 2));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    // The PC is in text mode: the page is captured as text too.
    EXPECT_EQ(files, (std::vector<std::string>{name + std::string(".png"), name + std::string(".txt")}));
    std::filesystem::remove_all(dir);
}

}  // namespace
