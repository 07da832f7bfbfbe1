// Files complete under their final name or not there at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "host/whole_file.h"

namespace {

namespace fs = std::filesystem;

class WholeFileTest : public testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("retrace-whole-" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Dir;
};

TEST_F(WholeFileTest, TheFinalNameGetsTheFileOnlyWhenItIsComplete) {
    std::ofstream(Dir / "a.wav") << "an earlier recording";
    WholeFile file;
    std::string error;
    ASSERT_TRUE(WholeFileOpen(&file, (Dir / "a.wav").string(), &error)) << error;
    std::fputs("new", file.File);
    std::string part = "a.wav." + std::to_string(getpid()) + ".part";
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.wav", part}));
    EXPECT_EQ(Contents(Dir / "a.wav"), "an earlier recording");
    ASSERT_TRUE(WholeFileFinish(&file, &error)) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(Contents(Dir / "a.wav"), "new");

    ASSERT_TRUE(WholeFileOpen(&file, (Dir / "a.wav").string(), &error));
    std::fputs("half", file.File);
    WholeFileDiscard(&file);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(Contents(Dir / "a.wav"), "new");
}

TEST_F(WholeFileTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(Dir / "folder");
    WholeFile file;
    std::string error;
    for (const char* name : {"fifo", "folder"}) {
        EXPECT_FALSE(WholeFileOpen(&file, (Dir / name).string(), &error)) << name;
        EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    }
    EXPECT_FALSE(WholeFileOpen(&file, "/dev/full", &error));
    EXPECT_FALSE(WholeFileOpen(&file, (Dir / "missing" / "a.png").string(), &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(WholeFileTest, AFolderPutAtTheFinalNameMeanwhileLeavesNothingBehind) {
    WholeFile file;
    std::string error;
    ASSERT_TRUE(WholeFileOpen(&file, (Dir / "late").string(), &error));
    std::fputs("data", file.File);
    fs::create_directories(Dir / "late" / "inside");
    EXPECT_FALSE(WholeFileFinish(&file, &error));
    EXPECT_NE(error.find((Dir / "late").string()), std::string::npos) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"late"});
}

}  // namespace
