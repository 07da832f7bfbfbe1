// Settings that name one of a few choices: each choice taken, anything else refused
// with the choices listed.
#include "host/host_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(HostSettingsTest, AChoiceIsTakenByItsWordAndAnythingElseRefusedWithTheChoicesListed) {
    const struct {
        const char* Name;
        const char* Value;
        const char* Error;  // nullptr: taken
    } cases[] = {
        {"RETRACE_BACKEND", "headless", nullptr},
        {"RETRACE_BACKEND", "Window", "RETRACE_BACKEND: expected window or headless, got 'Window'"},
        {"RETRACE_AUDIO", "sdl", nullptr},
        {"RETRACE_AUDIO", "alsa", "RETRACE_AUDIO: expected auto, pulse or sdl, got 'alsa'"},
        {"RETRACE_PRESENT", "surface", nullptr},
        {"RETRACE_PRESENT", "gpu ", "RETRACE_PRESENT: expected auto, gpu or surface, got 'gpu '"},
    };
    for (const auto& c : cases) {
        setenv(c.Name, c.Value, 1);
        HostSettings settings;
        std::string error;
        const bool read = ReadHostSettings(&settings, &error);
        unsetenv(c.Name);
        EXPECT_EQ(read, c.Error == nullptr) << c.Name << "=" << c.Value;
        if (c.Error) EXPECT_EQ(error, c.Error) << c.Name << "=" << c.Value;
    }
    setenv("RETRACE_BACKEND", "headless", 1);
    setenv("RETRACE_AUDIO", "pulse", 1);
    setenv("RETRACE_PRESENT", "gpu", 1);
    HostSettings settings;
    std::string error;
    EXPECT_TRUE(ReadHostSettings(&settings, &error)) << error;
    for (const char* name : {"RETRACE_BACKEND", "RETRACE_AUDIO", "RETRACE_PRESENT"}) unsetenv(name);
    EXPECT_TRUE(settings.Headless);
    EXPECT_EQ(settings.Audio, HostAudioKind::PulseAudio);
    EXPECT_EQ(settings.Present, HostPresentKind::Gpu);
}

}  // namespace
