// The RETRACE_VIDEO settings: what is taken, and one line naming the variable for what is not.
#include <gtest/gtest.h>

#include <cstdlib>
#include "host/headless/recording_settings.h"

namespace {

const char* const Names[] = {"RETRACE_VIDEO",      "RETRACE_VIDEO_CODEC", "RETRACE_VIDEO_SIZE",
                             "RETRACE_VIDEO_FROM", "RETRACE_VIDEO_TO",    "RETRACE_VIDEO_FPS"};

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
        {"RETRACE_VIDEO_FPS", "24"},         {"RETRACE_VIDEO_FPS", "60.0"},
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

TEST_F(RecordingSettingsTest, TheNameChoosesTheKindOfFile) {
    const struct {
        const char* Path;
        const char* Codec;
        const char* Fps;
        bool Taken;
        VideoFormat Format;
        int Width, FramesASecond;
    } cases[] = {
        {"show.mp4", "", "", true, VideoFormat::Mp4, 1280, 0},
        {"dir.x/SHOW.MKV", "lossless", "60", true, VideoFormat::Mkv, 1280, 60},
        {"show.webm", "", "30", true, VideoFormat::WebM, 1280, 30},
        {"show.gif", "", "", true, VideoFormat::Gif, 640, 50},  // browsers slow faster GIFs
        {"show.gif", "", "60", false, VideoFormat::Gif, 0, 0},
        {"show.gif", "lossless", "", false, VideoFormat::Gif, 0, 0},
        {"show.webm", "lossless", "", false, VideoFormat::WebM, 0, 0},
        {"show.avi", "", "", false, VideoFormat::Mp4, 0, 0},
        {"show", "", "", false, VideoFormat::Mp4, 0, 0},
        {"dir.mp4/show", "", "", false, VideoFormat::Mp4, 0, 0},
    };
    for (const auto& c : cases) {
        TearDown();
        setenv("RETRACE_VIDEO", c.Path, 1);
        if (*c.Codec) setenv("RETRACE_VIDEO_CODEC", c.Codec, 1);
        if (*c.Fps) setenv("RETRACE_VIDEO_FPS", c.Fps, 1);
        RecordingSettings s;
        std::string error;
        ASSERT_EQ(ReadRecordingSettings(true, &s, &error), c.Taken) << c.Path << " " << c.Codec << " " << c.Fps;
        if (!c.Taken) {
            EXPECT_EQ(error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(s.Format, c.Format) << c.Path;
        EXPECT_EQ(s.Width, c.Width) << c.Path;
        EXPECT_EQ(s.Fps, c.FramesASecond) << c.Path;
    }
}

TEST_F(RecordingSettingsTest, RecordingIsForHeadlessRunsOnly) {
    setenv("RETRACE_VIDEO", "out.mp4", 1);
    RecordingSettings s;
    std::string error;
    EXPECT_FALSE(ReadRecordingSettings(false, &s, &error));
    EXPECT_EQ(error, "RETRACE_VIDEO needs RETRACE_BACKEND=headless");
}

}  // namespace
