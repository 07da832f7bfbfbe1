// The sound layer in whole probe runs: closing, error lines, device choice, ports, both forms.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/run_program.h"

namespace {

using Words = std::vector<std::string>;

struct Scenario {
    const char* Name;
    Words Args;
    ProgramSettings Settings;
    std::string Out;  // the whole standard output
};

ProgramRun RunProbe(const std::string& probe, const Words& args, ProgramSettings settings = {}) {
    settings.emplace("RETRACE_BACKEND", "headless");
    return RunProgram(probe, args, settings);
}

void ExpectRuns(const std::string& probe, const std::vector<Scenario>& scenarios) {
    for (const Scenario& s : scenarios) {
        ProgramRun run = RunProbe(probe, s.Args, s.Settings);
        EXPECT_EQ(run.ExitCode, 0) << s.Name;
        EXPECT_EQ(run.Stdout, s.Out) << s.Name;
    }
}

const std::string Ended = "exit mode 3 timer bios\n";
const std::string Finished = "exit mode 13 timer bios\n";

TEST(SoundLifecycle, ClosingIsSafeInAnyStateAndInitMayRunAgain) {
    ExpectRuns(SOUND_PROBE, {
        {"close before init and twice", {"close-twice"}, {},
         "closed twice before init\nclosed twice after init\n" + Finished},
        {"init twice, then again after close", {"init-twice"}, {{"RETRACE_CARDS", "none"}},
         "second init kept\nrecord again device 4 port 0 irq 0 dma 0 type 1\n" + Finished},
    });
}

TEST(SoundLifecycle, ErrorsWriteTheirTextAndEndWithCodeZero) {
    ExpectRuns(SOUND_PROBE, {
        {"error before init", {"error", "2"}, {}, "Out of conventional memory\n" + Ended},
        {"first text", {"error", "0"}, {}, "OK\n" + Ended},
        {"last text", {"error", "37"}, {}, "Out of system resources\n" + Ended},
        {"code without a text", {"error", "38"}, {}, "Undefined error\n" + Ended},
        {"negative code", {"error", "-2"}, {}, "Undefined error\n" + Ended},
        {"check ignores negative codes", {"check", "-5"}, {}, "continued\n" + Finished},
        {"check ignores 0", {"check", "0"}, {}, "continued\n" + Finished},
        {"check reports positive codes", {"check", "18"}, {}, "Invalid channel number\n" + Ended},
        {"channel 1 of 2 is fine", {"channel", "1"}, {}, "continued\n" + Finished},
        {"channel 2 of 2 is not", {"channel", "2"}, {}, "Invalid channel number\n" + Ended},
        {"an empty sample is refused", {"empty-sample"}, {}, "Invalid function arguments\n" + Ended},
    });
}

TEST(SoundLifecycle, AFailureWhileClosingStillHandsTheTimerBack) {
    ExpectRuns(SOUND_PROBE, {
        {"uninit error", {"uninit-error", "21"}, {}, "Sound Device hardware failure\n" + Ended},
    });
}

// The Sound Blaster as DOS describes it; the emulated one sits at 220h.
const ProgramSettings::value_type Blaster{"BLASTER", "A220 I7 D3 T4"};

TEST(SoundLifecycle, TheDeviceComesFromDetectionOrTheConfiguration) {
    ExpectRuns(SOUND_PROBE, {
        {"detection takes the first card present", {"init"}, {},
         "record after device 0 port 240 irq 5 dma 3 type 1\nrecord closed none\n" + Finished},
        {"detection settles on No Sound", {"init"}, {{"RETRACE_CARDS", "none"}},
         "record after device 4 port 0 irq 0 dma 0 type 1\nrecord closed none\n" + Finished},
        {"detection reads the environment", {"init"}, {{"RETRACE_CARDS", "sb"}, Blaster},
         "record after device 3 port 220 irq 7 dma 3 type 5\nrecord closed none\n" + Finished},
        {"a forced card type wins over detection", {"init", "device=3", "type=2"}, {Blaster},
         "record before device 3 port 220 irq 5 dma 1 type 1\n"
         "record after device 3 port 220 irq 7 dma 3 type 2\nrecord closed none\n" + Finished},
        {"a forced type beyond the card's list stays", {"init", "device=2", "type=2"}, {},
         "record before device 2 port 530 irq 9 dma 3 type 1\n"
         "record after device 2 port 530 irq 9 dma 3 type 2\nrecord closed none\n" + Finished},
        {"port, IRQ and DMA given", {"init", "device=3", "port=0x220", "irq=10", "dma=0"}, {Blaster},
         "record before device 3 port 220 irq 5 dma 1 type 1\n"
         "record after device 3 port 220 irq 10 dma 0 type 1\nrecord closed none\n" + Finished},
        {"a card forced to another port does not answer", {"init", "device=3", "port=0x240"}, {},
         "record before device 3 port 220 irq 5 dma 1 type 1\nSound Device hardware failure\n" + Ended},
        {"a device number naming no record", {"init", "device=5"}, {},
         "Sound Device hardware failure\n" + Ended},
    });
}

// On DOS the variables told where the user had set the jumpers: the PC puts its
// cards there, when the value is well-formed and names a port the card can take.
TEST(SoundLifecycle, TheCardsSitWhereTheirVariablesPutThem) {
    ExpectRuns(SOUND_PROBE, {
        {"the UltraSound at 250h", {"init"}, {{"ULTRASND", "250,3,3,5,5"}},
         "record after device 0 port 250 irq 5 dma 3 type 1\nrecord closed none\n" + Finished},
        {"and it plays there", {"play"}, {{"RETRACE_CARDS", "gus"}, {"ULTRASND", "250,3,3,5,5"}},
         "position moves\n" + Finished},
        {"the Sound Blaster at 240h", {"init"}, {{"RETRACE_CARDS", "sb"}, {"BLASTER", "A240 I7 D3 T6"}},
         "record after device 3 port 240 irq 7 dma 3 type 5\nrecord closed none\n" + Finished},
        {"a malformed value: not found", {"init"}, {{"ULTRASND", "250,3,3,5"}},
         "record after device 1 port 388 irq 15 dma 5 type 3\nrecord closed none\n" + Finished},
        {"a port no jumper gives: not found", {"init"}, {{"RETRACE_CARDS", "gus,wss"}, {"ULTRASND", "280,3,3,5,5"}},
         "record after device 2 port 530 irq 9 dma 3 type 1\nrecord closed none\n" + Finished},
    });
    ExpectRuns(SOUND_PROBE_GUS, {
        {"the UltraSound alone at 260h", {"play"}, {{"ULTRASND", "260,1,1,7,7"}}, "position moves\n" + Finished},
    });
}

// The part of a "record" line after its label.
std::string RecordLine(const std::string& out, const std::string& label) {
    std::istringstream lines(out);
    std::string line, prefix = "record " + label + " ";
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "missing";
}

TEST(SoundLifecycle, AGivenPortSkipsDetectionAndKeepsTheRecordsIrqAndDma) {
    ProgramRun run = RunProbe(SOUND_PROBE, {"init", "device=3", "port=0x220"}, {Blaster});
    EXPECT_EQ(run.ExitCode, 0);
    // Detection would have read IRQ 7 and DMA 3 from the environment.
    EXPECT_EQ(RecordLine(run.Stdout, "after"), RecordLine(run.Stdout, "before"));
    EXPECT_EQ(RecordLine(run.Stdout, "after").find("irq 7"), std::string::npos);
}

TEST(SoundLifecycle, ThePlayPositionMovesOnEveryCardAndStaysWithNoSound) {
    for (const char* card : {"gus", "pas", "wss", "sb"}) {
        ProgramRun run = RunProbe(SOUND_PROBE, {"play"}, {{"RETRACE_CARDS", card}});
        EXPECT_EQ(run.Stdout, "position moves\n" + Finished) << card;
    }
    ProgramRun silent = RunProbe(SOUND_PROBE, {"play"}, {{"RETRACE_CARDS", "none"}});
    EXPECT_EQ(silent.Stdout, "position stays\n" + Finished);
}

TEST(SoundLifecycleUltraSound, TheUltraSoundIsTheOnlyDevice) {
    ExpectRuns(SOUND_PROBE_GUS, {
        {"present", {"init"}, {},
         "record after device 0 port 240 irq 5 dma 3 type 1\nrecord closed none\n" + Finished},
        {"not installed", {"init"}, {{"RETRACE_CARDS", "sb,pas,wss"}}, "midas error 21\n" + Ended},
        {"plays", {"play"}, {}, "position moves\n" + Finished},
    });
}

TEST(SoundLifecycleUltraSound, ErrorsAreNumbered) {
    ExpectRuns(SOUND_PROBE_GUS, {
        {"error before init", {"error", "2"}, {}, "midas error 2\n" + Ended},
        {"uninit error", {"uninit-error", "21"}, {}, "midas uninit error 21\n" + Ended},
        {"check ignores negative codes", {"check", "-5"}, {}, "continued\n" + Finished},
        {"channel 2 of 2", {"channel", "2"}, {}, "midas error 18\n" + Ended},
        {"close before init and twice", {"close-twice"}, {},
         "closed twice before init\nclosed twice after init\n" + Finished},
    });
}

}  // namespace
