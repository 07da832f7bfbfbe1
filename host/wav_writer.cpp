// The WAV recording: header, frames and silence appended, the size limit, failures reported.
#include "host/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include "host/shown_value.h"
#include "host/whole_file.h"
#include "pc/dos_exit.h"

namespace {

// What the RIFF sizes can hold, in whole stereo frames.
constexpr uint64_t MaxDataBytes = (0xFFFFFFFFull - 36) / 4 * 4;

WholeFile File;
// A whole show is some 15 MB, taken a millisecond at a time: the frames gather here,
// where the sink can mix them in place, and leave in large writes.
int16_t Samples[1 << 19];
uint32_t SamplesHeld = 0;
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
bool WriteSamples(int16_t* samples, uint32_t count) {
    if constexpr (std::endian::native != std::endian::little)
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t bytes[2];
            Put16(bytes, static_cast<uint16_t>(samples[i]));
            std::memcpy(&samples[i], bytes, 2);
        }
    return std::fwrite(samples, 2, count, File.File) == count;
}

bool WriteHeld() {
    const uint32_t held = SamplesHeld;
    SamplesHeld = 0;
    return WriteSamples(Samples, held);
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

// Room for `samples` more in the buffer, written out first when it lacks them;
// nullptr (the recording ended) when that write fails.
int16_t* Room(uint32_t samples) {
    if (SamplesHeld + samples > std::size(Samples) && !WriteHeld()) {
        Fail();
        return nullptr;
    }
    return Samples + SamplesHeld;
}

}  // namespace

bool WavOpen(const std::string& path, std::string* error) {
    WavDiscard();
    Rate = 0;
    DataBytes = 0;
    Full = false;
    if (!WholeFileOpen(&File, path, error)) return false;
    SamplesHeld = 0;
    // The samples are gathered here already: each write goes straight to the file.
    std::setvbuf(File.File, nullptr, _IONBF, 0);
    if (WriteHeader()) return true;
    *error = WholeFileWriteError(File);
    WholeFileDiscard(&File);
    return false;
}

void WavAppended(uint32_t frames) {
    SamplesHeld += 2 * frames;
    DataBytes += 4ull * frames;
}

int16_t* WavRoom(uint32_t frames, uint32_t rate) {
    if (!File.File || Full || 2 * frames > std::size(Samples) || DataBytes + 4ull * frames > MaxDataBytes)
        return nullptr;
    if (Rate == 0) Rate = rate;
    return Room(2 * frames);
}

void WavAppend(const int16_t* stereoFrames, uint32_t frames, uint32_t rate) {
    if (!File.File || Full) return;
    if (Rate == 0) Rate = rate;
    if (DataBytes + 4ull * frames > MaxDataBytes) {
        frames = static_cast<uint32_t>((MaxDataBytes - DataBytes) / 4);
        Full = true;
    }
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min<uint32_t>(frames - done, std::size(Samples) / 2);
        int16_t* room = Room(2 * n);
        if (!room) return;
        std::memcpy(room, stereoFrames + 2 * done, 4ull * n);
        WavAppended(n);
        done += n;
    }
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
    if (!WriteHeld() || !WriteHeader()) return Fail();
    if (!WholeFileFinish(&File, &error)) HostFailure("RETRACE_WAV: " + error);
}

void WavDiscard() { WholeFileDiscard(&File); }
