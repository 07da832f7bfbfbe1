// A whole headless run of a program with its event trace, and the trace read back as
// the main loop's passes, the interludes and the finale.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ShowRun {
    int ExitCode = -1;
    std::string Stdout, Stderr;
    std::vector<std::string> Lines;  // the trace
};

// The lines of a trace file, then the file removed.
std::vector<std::string> TakeTraceFile(const std::string& path);

// The program's DOS exit with `code` runs the exit procedures, closing sound first,
// and the timer interrupt is back with the BIOS at the end, whoever gave it back.
void ExpectSoundClosedAtExit(const std::vector<std::string>& lines, int code);

// Runs `program` headless with the settings given, tracing into a file of its own.
ShowRun RunShow(const std::string& program, std::map<std::string, std::string> settings,
                const std::vector<std::string>& args = {});

// One pass of the main loop, from its FrameCount line to the next. The FrameCount
// that an interlude sets starts a pass of its own: the rest of the pass it ended.
struct Pass {
    int FrameCount = 0;
    int64_t Display = -1;             // the last display frame begun before it
    std::vector<uint16_t> Readings;   // of the background's position
    std::vector<int> Beats;           // BeatEvent volumes: 8 first, 12 second, 16 restart
    std::vector<int> BeatX;           // Figure's column at each beat
    std::vector<int> Hits;            // volumes of the hits played
    std::vector<int> Flashes;
    std::vector<int> BackgroundVolumes;
    bool Interlude = false;           // an interlude began in it
    bool InterludeEsc = false;
};

struct Interlude {
    int FrameCount = 0;             // of the pass it began in
    std::vector<int> FlashesAfter;  // display frames after its start at which it flashed
    bool Esc = false;
};

struct FinaleRun {
    bool Ran = false;
    int Steps = 0;        // n when it ended: 238 when it ran to its end
    int RateCalls = 0;    // one a pass drawn
    int Polls = 0;        // DevicePoll, one a pass drawn
    std::vector<std::string> SoundCallsAfter;  // from its end on
};

struct Show {
    std::vector<Pass> Passes;
    std::vector<Interlude> Interludes;
    FinaleRun Finale;
    int PollsBeforeFinale = 0;
    int DisplaysBeforeFinale = 0;
};

Show ReadShow(const std::vector<std::string>& lines);

// Whether a line is a call of the sound layer.
bool IsSoundCall(const std::string& line);

// Beats that the background's readings do not explain: each pass's beats must be
// those that its reading brings, against the one before (9999 at the start and after
// an interlude): past 8051 once, past 14066 once, and the restart when it drops.
std::vector<std::string> BeatsOutOfStep(const Show& show);
