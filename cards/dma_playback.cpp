// The PCM cards' DMA: the ring read on the machine's turn, frame by frame, into the audio output.
#include "cards/dma_playback.h"

#include <atomic>
#include "pc/interrupts.h"
#include "cards/line_out.h"
#include "cards/sound_cards.h"

namespace {

FarPtr Ring{};
uint16_t RingFrames = 0;
bool SixteenBit = false;
bool Stereo = false;
std::atomic<bool> Running{false};
uint64_t ReadFrame = 0;  // only on the pulling side

uint8_t FrameBytes() { return static_cast<uint8_t>((SixteenBit ? 2 : 1) * (Stereo ? 2 : 1)); }

int16_t SampleAt(uint32_t byteOffset) {
    uint16_t offset = static_cast<uint16_t>(byteOffset);
    if (!SixteenBit) return static_cast<int16_t>((FarByte(Ring, offset) - 128) * 256);
    return static_cast<int16_t>(FarByte(Ring, offset) | FarByte(Ring, static_cast<uint16_t>(offset + 1)) << 8);
}

struct Transfer {
    int16_t* Out;
    uint32_t Frames;
};

// The card's DMA reads the ring in conventional memory: a transfer takes its turn
// on the machine, so it never reads what the CPU is writing.
void TakeFromRing(void* context) {
    const Transfer* t = static_cast<const Transfer*>(context);
    const uint8_t bytes = FrameBytes();
    const uint8_t sampleBytes = SixteenBit ? 2 : 1;
    // The ring's place once a transfer, then frame by frame with its wrap.
    uint32_t frame = static_cast<uint32_t>(ReadFrame % RingFrames);
    for (uint32_t i = 0; i < t->Frames; ++i) {
        uint32_t at = frame * bytes;
        int16_t left = SampleAt(at);
        int16_t right = Stereo ? SampleAt(at + sampleBytes) : left;
        t->Out[2 * i] = left;
        t->Out[2 * i + 1] = right;
        if (++frame == RingFrames) frame = 0;
    }
    ReadFrame += t->Frames;
}

void Pull(int16_t* out, uint32_t frames) {
    Transfer transfer{out, frames};
    if (RunDmaTransfer(TakeFromRing, &transfer, Running)) return;
    // Stopped while waiting for the machine: the card falls silent.
    for (uint32_t i = 0; i < 2 * frames; ++i) out[i] = 0;
    ReadFrame += frames;
}

}  // namespace

void DmaPlaybackStart(FarPtr ring, uint16_t ringBytes, uint32_t rate, bool sixteenBit, bool stereo,
                      uint16_t cardPort) {
    DmaPlaybackStop();
    Ring = ring;
    SixteenBit = sixteenBit;
    Stereo = stereo;
    RingFrames = static_cast<uint16_t>(ringBytes / FrameBytes());
    ReadFrame = 0;
    if (RingFrames == 0 || rate == 0) return;
    Running = true;
    SoundCardStartsPlaying(cardPort);
    LineOutOpen(rate, Pull);
}

void DmaPlaybackStop() {
    if (!Running.exchange(false)) return;
    WakeMachineWaiters();
    LineOutClose();
}

uint64_t DmaPlaybackTakenFrames() {
    if (!Running) return 0;
    LineOutCatchUp();
    return LineOutTakenFrames();
}

uint64_t DmaPlaybackHeardFrames() {
    if (!Running) return 0;
    LineOutCatchUp();
    return LineOutHeardFrames();
}
