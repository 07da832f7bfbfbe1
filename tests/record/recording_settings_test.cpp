// The RETRACE_VIDEO settings: what is taken, and one line naming the variable for what is not.
#include <gtest/gtest.h>

#include <cstdlib>
#include "host/headless/recording_settings.h"

namespace {

const char* const Names[] = {"RETRACE_VIDEO", "RETRACE_VIDEO_CODEC", "RETRACE_VIDEO_SIZE", "RETRACE_VIDEO_FROM",
                             "RETRACE_VIDEO_TO"};

struct RecordingSettingsTest : testing::Test {
    void SetUp() override { TearDown(); }
    void TearDown() override {
        for (const char* name : Names) unsetenv(name);
    }
};

TEST_F(RecordingSettingsTest, DefaultsAndGivenValues) {
    RecordingSettings s;
    std::string error;
    ASSERT_TRUE(ReadRecordingSettings(true, &s, &error)) << error;
    EXPECT_EQ(s.Path, "");
    EXPECT_FALSE(s.Lossless);
    EXPECT_EQ(s.Width, 1280);
    EXPECT_EQ(s.Height, 960);
    EXPECT_EQ(s.From, 0);
    EXPECT_EQ(s.To, -1);

    setenv("RETRACE_VIDEO", "out.mp4", 1);
    setenv("RETRACE_VIDEO_CODEC", "lossless", 1);
    setenv("RETRACE_VIDEO_SIZE", "1440x1080", 1);
    setenv("RETRACE_VIDEO_FROM", "1s", 1);
    setenv("RETRACE_VIDEO_TO", "1500", 1);
    ASSERT_TRUE(ReadRecordingSettings(true, &s, &error)) << error;
    EXPECT_EQ(s.Path, "out.mp4");
    EXPECT_TRUE(s.Lossless);
    EXPECT_EQ(s.Width, 1440);
    EXPECT_EQ(s.Height, 1080);
    EXPECT_EQ(s.From, 70);  // the first frame beginning at or after 1 s
    EXPECT_EQ(s.To, 1500);
}

TEST_F(RecordingSettingsTest, BadValuesAreRefusedNamingTheVariable) {
    const struct {
        const char* Name;
        const char* Value;
    } cases[] = {
        {"RETRACE_VIDEO_CODEC", "ffv1"},     {"RETRACE_VIDEO_SIZE", "1280x720"},  // not 4:3
        {"RETRACE_VIDEO_SIZE", "1284x963"},  {"RETRACE_VIDEO_SIZE", "160x120"},   // odd; too small
        {"RETRACE_VIDEO_SIZE", "7680x5760"}, {"RETRACE_VIDEO_SIZE", "1280*960"},
        {"RETRACE_VIDEO_SIZE", "x960"},      {"RETRACE_VIDEO_SIZE", "1280x960x"},
        {"RETRACE_VIDEO_FROM", "soon"},      {"RETRACE_VIDEO_FROM", "-5"},
        {"RETRACE_VIDEO_TO", "0"},           {"RETRACE_VIDEO_TO", "2.5"},
    };
    for (const auto& c : cases) {
        TearDown();
        setenv("RETRACE_VIDEO", "out.mp4", 1);
        setenv(c.Name, c.Value, 1);
        RecordingSettings s;
        std::string error;
        EXPECT_FALSE(ReadRecordingSettings(true, &s, &error)) << c.Name << "=" << c.Value;
        EXPECT_EQ(error.rfind(c.Name, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    TearDown();
    setenv("RETRACE_VIDEO_FROM", "100", 1);
    setenv("RETRACE_VIDEO_TO", "100", 1);
    RecordingSettings s;
    std::string error;
    EXPECT_FALSE(ReadRecordingSettings(true, &s, &error)) << "an empty stretch";
    EXPECT_EQ(error.rfind("RETRACE_VIDEO_TO", 0), 0u) << error;
}

TEST_F(RecordingSettingsTest, RecordingIsForHeadlessRunsOnly) {
    setenv("RETRACE_VIDEO", "out.mp4", 1);
    RecordingSettings s;
    std::string error;
    EXPECT_FALSE(ReadRecordingSettings(false, &s, &error));
    EXPECT_EQ(error, "RETRACE_VIDEO needs RETRACE_BACKEND=headless");
}

}  // namespace
