// The sanitizer build's window run as a developer starts it, with no sanitizer options:
// the build passes over the host libraries' leaks by itself.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

TEST(SanitizerWindow, AWindowRunStartedWithoutLeakOptionsEndsWithExitCode0) {
    if (!__lsan_do_leak_check) GTEST_SKIP() << "not a sanitizer build";
    if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(&error)) << error;
    // Empty values stand for options never set: what the test command sets is not inherited.
    RunningProgram intro(INTRO_PATH, {},
                         {{"DISPLAY", display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"}, {"LSAN_OPTIONS", ""}, {"ASAN_OPTIONS", ""}});
    Window window = 0;
    ASSERT_TRUE(WaitUntil(20, [&] { return (window = FindWindow(display.Connection(), "Retrace")) != 0; }));
    RequestClose(display.Connection(), window);
    ProgramRun run = intro.Finish(30);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr.find("LeakSanitizer"), std::string::npos) << run.Stderr;
}

}  // namespace
