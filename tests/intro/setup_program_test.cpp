// intro with an argument, headless: the setup screen comes first, takes scripted
// keys, and hands over to the start-up; its failures end the program as the sound
// layer's do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include "tests/support/run_program.h"

namespace {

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
    ProgramRun run = Intro({"x"}, {{"RETRACE_KEYS", "esc@10-10,esc@40"}, {"RETRACE_CAPTURE", "5,30"}});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stdout + run.Stderr, "");
    std::string page = Captured("frame-000005.txt");
    EXPECT_NE(page.find("MIDAS Sound System v0.40a configuration"), std::string::npos) << page;
    EXPECT_NE(page.find("Select Sound Card"), std::string::npos) << page;
    EXPECT_NE(page.find("│ Gravis UltraSound (GF1 hardware mixing)"), std::string::npos) << page;
    EXPECT_FALSE(Captured("frame-000005.png").empty());
    EXPECT_TRUE(std::filesystem::exists(Dir / "frame-000030.png"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "frame-000030.txt")) << "by frame 30 the show is in mode 13h";
}

TEST_F(SetupProgramTest, TooLittleDosMemoryForTheCardListEndsWithItsMessage) {
    // The picture decoder's 64 KB take all of it.
    ProgramRun run = Intro({"x"}, {{"RETRACE_DOS_MEMORY", "64"}, {"RETRACE_KEYS", "esc@10"}});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "Out of conventional memory\n");
    EXPECT_EQ(run.Stderr, "");
}

TEST_F(SetupProgramTest, AScriptThatEndsWhileTheScreenWaitsEndsTheRun) {
    ProgramRun run = Intro({"x"}, {{"RETRACE_KEYS", "down@5-6"}});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stderr, "retrace: the program waits for a key and RETRACE_KEYS has none left\n");
}

}  // namespace
