// The WAV recording: header, frames and silence appended, the size limit, failures reported.
#include "host/wav_writer.h"

#include <bit>
#include "host/shown_value.h"
#include "host/whole_file.h"
#include "pc/dos_exit.h"

namespace {

// What the RIFF sizes can hold, in whole stereo frames.
constexpr uint64_t MaxDataBytes = (0xFFFFFFFFull - 36) / 4 * 4;

WholeFile File;
char WriteBuffer[1 << 20];  // the open file's, until it is closed
uint32_t Rate = 0;
uint64_t DataBytes = 0;
bool Full = false;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// The file's samples are little-endian: a host that is too writes its own as they are.
bool WriteSamples(const int16_t* samples, uint32_t count) {
    if constexpr (std::endian::native == std::endian::little) return std::fwrite(samples, 2, count, File.File) == count;
    uint8_t bytes[4096];
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = count - done > sizeof bytes / 2 ? sizeof bytes / 2 : count - done;
        for (uint32_t i = 0; i < n; ++i) Put16(bytes + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (std::fwrite(bytes, 2, n, File.File) != n) return false;
        done += n;
    }
    return true;
}

bool WriteHeader() {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     'd', 'a', 't', 'a', 0, 0, 0, 0};
    auto data = static_cast<uint32_t>(DataBytes);
    Put32(h + 4, 36 + data);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    uint32_t rate = Rate ? Rate : 44100;  // nothing played yet: still a file players open
    Put32(h + 24, rate);
    Put32(h + 28, rate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    Put32(h + 40, data);
    return std::fseek(File.File, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, File.File) == sizeof h &&
           std::fseek(File.File, 0, SEEK_END) == 0;
}

void Fail() {
    HostFailure("RETRACE_WAV: " + WholeFileWriteError(File));
    WholeFileDiscard(&File);
}

}  // namespace

bool WavOpen(const std::string& path, std::string* error) {
    WavDiscard();
    Rate = 0;
    DataBytes = 0;
    Full = false;
    if (!WholeFileOpen(&File, path, error)) return false;
    // A whole show is some 15 MB, taken a millisecond at a time: large writes, not
    // thousands of the file system's block size.
    std::setvbuf(File.File, WriteBuffer, _IOFBF, sizeof WriteBuffer);
    if (WriteHeader()) return true;
    *error = WholeFileWriteError(File);
    WholeFileDiscard(&File);
    return false;
}

void WavAppend(const int16_t* stereoFrames, uint32_t frames, uint32_t rate) {
    if (!File.File || Full) return;
    if (Rate == 0) Rate = rate;
    if (DataBytes + 4ull * frames > MaxDataBytes) {
        frames = static_cast<uint32_t>((MaxDataBytes - DataBytes) / 4);
        Full = true;
    }
    if (!WriteSamples(stereoFrames, 2 * frames)) return Fail();
    DataBytes += 4ull * frames;
    if (Full)
        HostFailure("RETRACE_WAV: " + ShownValue(File.Path) + " is full: a WAV file holds 4 GB of sound at most");
}

void WavAppendSilence(int64_t durationNs, uint32_t rate) {
    if (!File.File || durationNs <= 0) return;
    if (Rate == 0) Rate = rate;
    uint64_t frames = static_cast<uint64_t>(static_cast<unsigned __int128>(durationNs) * Rate / 1000000000u);
    static const int16_t Quiet[2 * 1024] = {};
    while (frames > 0 && File.File && !Full) {
        uint32_t n = frames > 1024 ? 1024 : static_cast<uint32_t>(frames);
        WavAppend(Quiet, n, Rate);
        frames -= n;
    }
}

void WavClose() {
    if (!File.File) return;
    std::string error;
    if (!WriteHeader()) return Fail();
    if (!WholeFileFinish(&File, &error)) HostFailure("RETRACE_WAV: " + error);
}

void WavDiscard() { WholeFileDiscard(&File); }
