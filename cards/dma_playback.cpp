// The PCM cards' DMA: the channel read as the clock runs (or at each pull), into the line out.
#include "cards/dma_playback.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include "cards/line_out.h"
#include "pc/clock.h"
#include "pc/dma_controller.h"
#include "pc/interrupts.h"

namespace {

SoundCard Playing = SoundCard::SoundBlaster;
uint8_t Channel = 0;
uint32_t Rate = 0;
bool SixteenBit = false;
bool Stereo = false;
std::atomic<bool> Running{false};
// A word channel moves two bytes at a time: the second waits here for the next sample.
uint8_t Waiting = 0;
bool OneWaiting = false;

// In real time the card reads its channel as the clock runs, as a card does, into a
// FIFO that the host's audio empties in pieces of its own size: the driver mixes
// only a little ahead of where the card is, so a card that read a whole piece at
// once would read past what was mixed. Where the host takes more than the clock has
// brought (its first fill, a piece come early) the card reads on at once, and from
// then on keeps that much ahead of the clock; it holds no more than two of the
// largest requests (pieces taken in a row, at one moment) and a spare past what the
// host took, so a host that stops taking for a while finds little old sound when it
// comes back. Virtual time, and a host with one thread, read at each pull: the
// pulls come as the clock passes them.
bool Paced = false;
Nanoseconds Started = 0;
int64_t Ahead = 0;                      // frames the card reads ahead of the clock
constexpr uint32_t FifoFrames = 16384;  // a power of two: 370 ms at 44.1 kHz
int16_t Fifo[2 * FifoFrames];
std::atomic<uint64_t> FramesRead{0};  // from the channel since the start
uint64_t FramesGiven = 0;             // to the line out
// The host's request now being taken (pieces less than a millisecond apart), and the largest.
constexpr Nanoseconds RequestGap = 1000000;
Nanoseconds LastPiece = 0;
uint64_t Request = 0, LargestRequest = 0;
int64_t RequestEndClock = 0;  // the clock's frames when the last piece was taken
// What the FIFO keeps past a piece given (an eighth of the largest request, 4 ms at
// least), for a request that comes early or larger than the time since the last, and
// how much nearer to it the card comes a request.
constexpr Nanoseconds SpareTime = 4000000, GainTime = 500000;
uint32_t SpareFrames = 0, LeastSpare = 0;
int64_t GainFrames = 0;

bool WordChannel() { return Channel >= 4; }
uint8_t FrameBytes() { return static_cast<uint8_t>((SixteenBit ? 2 : 1) * (Stereo ? 2 : 1)); }

// The next `count` bytes the channel gives, into `bytes`; how many it gave (fewer
// once it gives none: masked, or set otherwise).
uint32_t NextBytes(uint8_t* bytes, uint32_t count) {
    uint32_t got = 0;
    if (count > 0 && OneWaiting) {
        OneWaiting = false;
        bytes[got++] = Waiting;
    }
    if (!WordChannel()) return got + DmaRead(Channel, bytes + got, count - got);
    const uint32_t wanted = (count - got + 1) / 2;
    // A word that only half fits leaves its second byte waiting.
    uint8_t last[2];
    const uint32_t whole = (count - got) / 2;
    uint32_t moved = DmaRead(Channel, bytes + got, whole);
    got += 2 * moved;
    if (moved == whole && wanted > whole && DmaRead(Channel, last, 1) == 1) {
        bytes[got++] = last[0];
        Waiting = last[1];
        OneWaiting = true;
    }
    return got;
}

// A sample of the channel as the line out's: 16-bit ones low byte first, 8-bit ones unsigned.
int16_t Word(const uint8_t* sample) { return static_cast<int16_t>(sample[0] | sample[1] << 8); }
int16_t Byte(const uint8_t* sample) { return static_cast<int16_t>((sample[0] - 128) * 256); }

// `frames` whole frames of the channel as stereo frames, mono heard on both sides; a
// loop of its own for each mode, so that each runs at a fixed stride.
void ToStereoFrames(const uint8_t* bytes, int16_t* out, uint32_t frames) {
    if (SixteenBit && Stereo) {
        for (uint32_t i = 0; i < 2 * frames; ++i) out[i] = Word(bytes + 2 * i);
    } else if (SixteenBit) {
        for (uint32_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = Word(bytes + 2 * i);
    } else if (Stereo) {
        for (uint32_t i = 0; i < 2 * frames; ++i) out[i] = Byte(bytes + i);
    } else {
        for (uint32_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = Byte(bytes + i);
    }
}

// Reads `frames` frames of the channel into `out`; a frame the channel no longer
// gives whole, and every one after it, is silent.
void ReadChannel(int16_t* out, uint32_t frames) {
    uint8_t bytes[4096];
    const uint8_t frameBytes = FrameBytes();
    const uint32_t most = sizeof bytes / frameBytes;
    // 16-bit stereo on a little-endian host is the line out's own form: read in place.
    const bool inPlace = std::endian::native == std::endian::little && SixteenBit && Stereo;
    bool flowing = true;
    while (frames > 0) {
        const uint32_t n = frames < most ? frames : most;
        uint32_t whole = 0;
        if (flowing) {
            const uint32_t got = NextBytes(inPlace ? reinterpret_cast<uint8_t*>(out) : bytes, n * frameBytes);
            whole = got / frameBytes;
            flowing = whole == n;
        }
        if (!inPlace) ToStereoFrames(bytes, out, whole);
        for (uint32_t i = 2 * whole; i < 2 * n; ++i) out[i] = 0;
        out += 2 * n;
        frames -= n;
    }
}

uint64_t FramesByClock() {
    const Nanoseconds since = ClockNow() - Started;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(since > 0 ? since : 0) * Rate / 1000000000u);
}

// Paced: the channel read into the FIFO up to `target` frames since the start, never
// more than the card holds at most past what the line out took.
void ReadUpTo(uint64_t target) {
    const uint64_t hold = 2 * LargestRequest + SpareFrames;
    const uint64_t most = FramesGiven + (hold < FifoFrames ? hold : FifoFrames);
    if (target > most) target = most;
    uint64_t read = FramesRead;
    while (read < target) {
        const uint32_t at = static_cast<uint32_t>(read % FifoFrames);
        const uint64_t left = target - read;
        const uint32_t n = left < FifoFrames - at ? static_cast<uint32_t>(left) : FifoFrames - at;
        ReadChannel(Fifo + 2 * at, n);
        read += n;
    }
    FramesRead = read;
}

uint64_t DueFrames() {
    const int64_t due = static_cast<int64_t>(FramesByClock()) + Ahead;
    return due > 0 ? static_cast<uint64_t>(due) : 0;
}

void ReadDue(void*) { ReadUpTo(DueFrames()); }

// Once a request has been taken whole: holding more than the spare past it, the card
// waits for the clock before it reads on; holding less, it gains on the clock a little
// a request, never reading far past where the driver's last poll mixed.
void Settle() {
    const int64_t level = static_cast<int64_t>(FramesGiven + SpareFrames) - RequestEndClock;
    if (Ahead > level) Ahead = level;
    else Ahead += level - Ahead < GainFrames ? level - Ahead : GainFrames;
}

struct Transfer {
    int16_t* Out;
    uint32_t Frames;
};

// The card's DMA reads conventional memory: a transfer takes its turn on the machine,
// so it never reads what the CPU is writing.
void TakeFrames(void* context) {
    const Transfer* t = static_cast<const Transfer*>(context);
    if (!Paced) {
        ReadChannel(t->Out, t->Frames);
        FramesRead += t->Frames;
        FramesGiven += t->Frames;
        return;
    }
    const Nanoseconds now = ClockNow();
    if (now - LastPiece >= RequestGap) {
        if (Request > 0) Settle();
        Request = 0;
    }
    Request += t->Frames;
    LastPiece = now;
    if (Request > LargestRequest) {
        LargestRequest = Request;
        SpareFrames = static_cast<uint32_t>(LargestRequest / 8 > LeastSpare ? LargestRequest / 8 : LeastSpare);
    }
    const int64_t clock = static_cast<int64_t>(FramesByClock());
    ReadUpTo(static_cast<uint64_t>(clock + Ahead > 0 ? clock + Ahead : 0));
    const uint64_t until = FramesGiven + t->Frames;
    if (FramesRead < until) {
        Ahead += static_cast<int64_t>(until - FramesRead);
        ReadUpTo(until);
    }
    for (uint32_t i = 0; i < t->Frames; ++i) {
        const uint32_t at = static_cast<uint32_t>((FramesGiven + i) % FifoFrames);
        t->Out[2 * i] = Fifo[2 * at];
        t->Out[2 * i + 1] = Fifo[2 * at + 1];
    }
    FramesGiven = until;
    RequestEndClock = clock;
}

void Pull(int16_t* out, uint32_t frames) {
    while (frames > 0) {
        // A piece at a time, so that no piece can outrun the FIFO.
        const uint32_t n = frames < FifoFrames / 2 ? frames : FifoFrames / 2;
        Transfer transfer{out, n};
        if (!RunDmaTransfer(TakeFrames, &transfer, Running)) {
            // Stopped while waiting for the machine: the card falls silent.
            for (uint32_t i = 0; i < 2 * frames; ++i) out[i] = 0;
            return;
        }
        out += 2 * n;
        frames -= n;
    }
}

// What the card read from its channel and nobody heard yet, in the channel's units:
// frame k of the line out is the k-th frame the card read.
uint32_t HeldUnits() {
    if (!Running) return 0;
    uint64_t heard = LineOutHeardFrames(), read = FramesRead;
    uint64_t held = (read > heard ? read - heard : 0) * FrameBytes() / (WordChannel() ? 2 : 1);
    return static_cast<uint32_t>(held > UINT32_MAX ? UINT32_MAX : held);
}

// Before the driver reads the count: what is due by now is read.
void CatchUp() {
    if (!Running) return;
    if (!Paced) {
        LineOutCatchUp();
        return;
    }
    RunDmaTransfer(ReadDue, nullptr, Running);
}

constexpr DmaRequester Requester{CatchUp, HeldUnits};

}  // namespace

void DmaPlaybackStart(SoundCard card, uint8_t channel, uint32_t rate, bool sixteenBit, bool stereo) {
    DmaPlaybackStopAll();
    Playing = card;
    Channel = channel;
    Rate = rate;
    SixteenBit = sixteenBit;
    Stereo = stereo;
    OneWaiting = false;
    FramesRead = 0;
    FramesGiven = 0;
    Ahead = 0;
    LastPiece = 0;
    Request = LargestRequest = 0;
    RequestEndClock = 0;
    Paced = !ClockIsVirtual() && !ClockRunsOnMainThread();
    LeastSpare = SpareFrames = static_cast<uint32_t>(uint64_t{rate} * SpareTime / 1000000000);
    GainFrames = static_cast<int64_t>(uint64_t{rate} * GainTime / 1000000000);
    Started = ClockNow();
    if (rate == 0) return;
    DmaConnect(channel, &Requester);
    Running = true;
    SoundCardStartsPlaying(card);
    LineOutOpen(rate, Pull);
}

void DmaPlaybackStop(SoundCard card) {
    if (Playing == card) DmaPlaybackStopAll();
}

uint64_t DmaPlaybackFramesRead() { return Running ? FramesRead.load() : 0; }

void DmaPlaybackStopAll() {
    if (!Running.exchange(false)) return;
    WakeMachineWaiters();
    LineOutClose();
    DmaConnect(Channel, nullptr);
}
