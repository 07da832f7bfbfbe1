// Whole headless runs with their captures and WAV file kept for the test to look at.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

struct HeadlessRun {
    ProgramRun Run;
    std::map<std::string, std::string> Frames;  // file name to PNG bytes
    std::string Wav;                            // empty when none was asked for
};

// Runs the program headless with these settings, capturing the frames `capture`
// names (none when empty) and writing a WAV file when `wav` is set.
HeadlessRun RunHeadless(const std::string& path, const std::vector<std::string>& args,
                        ProgramSettings settings, const std::string& capture, bool wav);

// The names of the frames that differ between two runs, or that only one has;
// empty when they are the same.
std::string FramesThatDiffer(const std::map<std::string, std::string>& first,
                             const std::map<std::string, std::string>& second);

// A PNG file's pixels as 0xRRGGBB, row-major; empty when it cannot be read.
struct RgbPicture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};
RgbPicture DecodePng(const std::string& bytes);
