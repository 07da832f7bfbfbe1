// intro with an argument, headless: the setup screen comes first, takes scripted
// keys, and hands over to the start-up; its failures end the program as the sound
// layer's do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include "tests/intro/show_trace.h"
#include "tests/support/run_program.h"

namespace {

// Each key pressed and released in its own frame, from `frame` on.
std::string KeysFrom(int frame, const std::vector<std::string>& keys) {
    std::string script;
    for (const std::string& key : keys) {
        std::string at = std::to_string(frame++);
        script += (script.empty() ? "" : ",") + key + "@" + at + "-" + at;
    }
    return script;
}

std::vector<std::string> Repeat(const std::string& key, int n) {
    return std::vector<std::string>(static_cast<size_t>(n), key);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string LineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

class SetupProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = std::filesystem::temp_directory_path() / ("retrace-setup-" + std::to_string(getpid()));
        std::filesystem::remove_all(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    ProgramRun Intro(const std::vector<std::string>& args, std::map<std::string, std::string> settings) {
        settings.try_emplace("RETRACE_BACKEND", "headless");
        settings.try_emplace("RETRACE_CAPTURE_DIR", Dir.string());
        return RunProgram(INTRO_PATH, args, settings);
    }
    std::string Captured(const std::string& name) {
        std::ifstream file(Dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::filesystem::path Dir;
};

TEST_F(SetupProgramTest, TheScreenComesFirstAndEscOnTheCardListLetsStartUpGoOn) {
    ShowRun run = RunShow(
        INTRO_PATH,
        {{"RETRACE_KEYS", "esc@10-10,esc@40"}, {"RETRACE_CAPTURE", "5"}, {"RETRACE_CAPTURE_DIR", Dir.string()}}, {"x"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stdout + run.Stderr, "");
    std::string page = Captured("frame-000005.txt");
    EXPECT_NE(page.find("MIDAS Sound System v0.40a configuration"), std::string::npos) << page;
    EXPECT_NE(page.find("Select Sound Card"), std::string::npos) << page;
    EXPECT_NE(page.find("│ Gravis UltraSound (GF1 hardware mixing)"), std::string::npos) << page;
    EXPECT_FALSE(Captured("frame-000005.png").empty());

    std::vector<std::string> order;
    for (const std::string& line : run.Lines)
        for (const char* event : {"SoundSetDefaults", "SoundSetup", "SoundInit", "ChannelPlay 0", "Finale begin"})
            if (line.rfind(event, 0) == 0 && std::find(order.begin(), order.end(), event) == order.end())
                order.push_back(event);
    // The Esc that left the screen is still down when the show first reads the
    // keyboard: on to the finale, as on a fast PC.
    EXPECT_EQ(order, (std::vector<std::string>{"SoundSetDefaults", "SoundSetup", "SoundInit", "ChannelPlay 0",
                                               "Finale begin"}));
    EXPECT_EQ(LineStartingWith(run.Lines, "SoundSetup"),
              "SoundSetup -> 0 device 0 type -1 port -1 irq -1 dma -1 rate 44100 mode 0");
}

TEST_F(SetupProgramTest, TheCardAndModeChosenAreWhatTheShowPlaysThrough) {
    // Sound Blaster 2.0; port, IRQ and DMA as detected; 22050 Hz; 8-bit mono.
    std::string wav = (Dir / "sound.wav").string();
    std::filesystem::create_directories(Dir);
    std::vector<std::string> keys = Join(
        {Repeat("down", 7), {"enter", "enter", "enter", "enter"}, Repeat("up", 3), {"enter", "up", "up", "enter"}});
    ShowRun run = RunShow(INTRO_PATH, {{"RETRACE_KEYS", KeysFrom(5, keys) + ",esc@400"}, {"RETRACE_WAV", wav}}, {"x"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(LineStartingWith(run.Lines, "SoundSetup"),
              "SoundSetup -> 1 device 3 type 3 port 544 irq 5 dma 1 rate 22050 mode 5");
    std::string bytes = Captured("sound.wav");
    ASSERT_GT(bytes.size(), 44u + 4 * 22222);
    uint32_t rate;
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(rate, 22222u) << "22050 Hz through the DSP's time constant of 45 us";
    size_t differing = 0, fineBits = 0, sounding = 0;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        int16_t left, right;
        std::memcpy(&left, bytes.data() + at, 2);
        std::memcpy(&right, bytes.data() + at + 2, 2);
        differing += left != right;
        fineBits += (left & 0xFF) != 0;
        sounding += left != 0;
    }
    EXPECT_EQ(differing, 0u) << "mono";
    EXPECT_EQ(fineBits, 0u) << "8-bit";
    EXPECT_GT(sounding, 22222u) << "the show played";
}

TEST_F(SetupProgramTest, NoSoundAsksNothingMoreAndTheShowRunsSilent) {
    ShowRun run =
        RunShow(INTRO_PATH, {{"RETRACE_KEYS", KeysFrom(5, Join({Repeat("down", 10), {"enter"}})) + ",esc@300"}}, {"x"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(LineStartingWith(run.Lines, "SoundSetup"),
              "SoundSetup -> 1 device 4 type 1 port -1 irq -1 dma -1 rate 44100 mode 0");
    EXPECT_NE(LineStartingWith(run.Lines, "BeatEvent"), "") << "the show ran";
}

TEST_F(SetupProgramTest, SlashQuestionMarkShowsTheScreenFirstThenTrails) {
    auto run = [&](const char* argument) {
        std::filesystem::remove_all(Dir);
        // No Sound, so that the show runs from its start.
        std::string keys = KeysFrom(5, Join({Repeat("down", 10), {"enter"}}));
        ProgramRun r = Intro({argument}, {{"RETRACE_KEYS", keys + ",esc@200"}, {"RETRACE_CAPTURE", "5,150"}});
        EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
        return std::pair{Captured("frame-000005.txt"), Captured("frame-000150.png")};
    };
    auto [screen, trails] = run("/?");
    auto [sameScreen, plain] = run("x");
    EXPECT_NE(screen.find("Select Sound Card"), std::string::npos) << screen;
    EXPECT_EQ(screen, sameScreen);
    EXPECT_FALSE(trails.empty());
    EXPECT_NE(trails, plain) << "the show after the screen draws in trails mode";
}

TEST_F(SetupProgramTest, TooLittleDosMemoryForTheCardListEndsWithItsMessage) {
    // The picture decoder's 64 KB take all of it.
    ProgramRun run = Intro({"x"}, {{"RETRACE_DOS_MEMORY", "64"}, {"RETRACE_KEYS", "esc@10"}});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "Out of conventional memory\n");
    EXPECT_EQ(run.Stderr,
              "retrace: DOS memory ran short: a block of 112 bytes was refused, the largest free one held 0 bytes "
              "(RETRACE_DOS_MEMORY: 64 KB)\n")
        << "the PC says what it refused";
}

TEST_F(SetupProgramTest, AScriptThatEndsWhileTheScreenWaitsEndsTheRun) {
    ProgramRun run = Intro({"x"}, {{"RETRACE_KEYS", "down@5-6"}});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stderr, "retrace: the program waits for a key and RETRACE_KEYS has none left\n");
}

}  // namespace
