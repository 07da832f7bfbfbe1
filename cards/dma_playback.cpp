// The PCM cards' DMA: the channel read on the machine's turn, frame by frame, into the line out.
#include "cards/dma_playback.h"

#include <atomic>
#include "cards/line_out.h"
#include "pc/dma_controller.h"
#include "pc/interrupts.h"

namespace {

SoundCard Playing = SoundCard::SoundBlaster;
uint8_t Channel = 0;
bool SixteenBit = false;
bool Stereo = false;
std::atomic<bool> Running{false};
std::atomic<uint64_t> FramesGiven{0};  // to the line out since the start
// A word channel moves two bytes at a time: the second waits here for the next sample.
uint8_t Waiting = 0;
bool OneWaiting = false;

bool WordChannel() { return Channel >= 4; }
uint8_t FrameBytes() { return static_cast<uint8_t>((SixteenBit ? 2 : 1) * (Stereo ? 2 : 1)); }

// The next byte the channel gives; false once it gives none (masked, or set otherwise).
bool NextByte(uint8_t* value) {
    if (OneWaiting) {
        OneWaiting = false;
        *value = Waiting;
        return true;
    }
    uint8_t unit[2];
    if (DmaRead(Channel, unit, 1) == 0) return false;
    *value = unit[0];
    if (WordChannel()) {
        Waiting = unit[1];
        OneWaiting = true;
    }
    return true;
}

bool NextSample(int16_t* sample) {
    uint8_t low, high;
    if (!NextByte(&low)) return false;
    if (!SixteenBit) {
        *sample = static_cast<int16_t>((low - 128) * 256);
        return true;
    }
    if (!NextByte(&high)) return false;
    *sample = static_cast<int16_t>(low | high << 8);
    return true;
}

struct Transfer {
    int16_t* Out;
    uint32_t Frames;
};

// The card's DMA reads conventional memory: a transfer takes its turn on the machine,
// so it never reads what the CPU is writing. A channel that gives nothing more leaves
// the card silent.
void TakeFrames(void* context) {
    const Transfer* t = static_cast<const Transfer*>(context);
    bool flowing = true;
    for (uint32_t i = 0; i < t->Frames; ++i) {
        int16_t left = 0, right = 0;
        flowing = flowing && NextSample(&left);
        if (!Stereo) right = left;
        else flowing = flowing && NextSample(&right);
        if (!flowing) left = right = 0;
        t->Out[2 * i] = left;
        t->Out[2 * i + 1] = right;
    }
    FramesGiven += t->Frames;
}

void Pull(int16_t* out, uint32_t frames) {
    Transfer transfer{out, frames};
    if (RunDmaTransfer(TakeFrames, &transfer, Running)) return;
    // Stopped while waiting for the machine: the card falls silent.
    for (uint32_t i = 0; i < 2 * frames; ++i) out[i] = 0;
}

// What the card gave the line out and nobody heard yet, in the channel's units.
uint32_t HeldUnits() {
    if (!Running) return 0;
    uint64_t heard = LineOutHeardFrames(), given = FramesGiven;
    uint64_t held = (given > heard ? given - heard : 0) * FrameBytes() / (WordChannel() ? 2 : 1);
    return static_cast<uint32_t>(held > UINT32_MAX ? UINT32_MAX : held);
}

void CatchUp() {
    if (Running) LineOutCatchUp();
}

constexpr DmaRequester Requester{CatchUp, HeldUnits};

}  // namespace

void DmaPlaybackStart(SoundCard card, uint8_t channel, uint32_t rate, bool sixteenBit, bool stereo) {
    DmaPlaybackStopAll();
    Playing = card;
    Channel = channel;
    SixteenBit = sixteenBit;
    Stereo = stereo;
    OneWaiting = false;
    FramesGiven = 0;
    if (rate == 0) return;
    DmaConnect(channel, &Requester);
    Running = true;
    SoundCardStartsPlaying(card);
    LineOutOpen(rate, Pull);
}

void DmaPlaybackStop(SoundCard card) {
    if (Playing == card) DmaPlaybackStopAll();
}

void DmaPlaybackStopAll() {
    if (!Running.exchange(false)) return;
    WakeMachineWaiters();
    LineOutClose();
    DmaConnect(Channel, nullptr);
}
