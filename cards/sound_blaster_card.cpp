// The Sound Blaster DSP's reset, commands and their bytes, and its mixer, at its ports.
#include "cards/sound_blaster_card.h"

#include "cards/dma_playback.h"
#include "pc/ports.h"

namespace {

uint16_t Base = 0;
uint8_t Major = 0, Minor = 0;
uint8_t Answer[2];
int Answers = 0;  // bytes waiting, read first to last
int NextAnswer = 0;
bool InReset = false;
uint8_t Command = 0;  // the command whose bytes are coming
uint8_t Bytes[3];
int BytesNeeded = 0, BytesGot = 0;
uint8_t TimeConstant = 0;
uint16_t OutputRate = 0;
uint8_t MixerIndex = 0;
uint8_t MixerOutput = 0;
uint8_t MixerDma = 0;

void Say(uint8_t a) {
    Answer[0] = a;
    Answers = 1;
    NextAnswer = 0;
}

// The channel of the lowest bit set in `bits`, or `otherwise` when none is.
uint8_t ChannelOf(uint8_t bits, uint8_t otherwise) {
    for (uint8_t channel = 0; channel < 8; ++channel)
        if (bits >> channel & 1) return channel;
    return otherwise;
}

uint8_t Channel8() { return ChannelOf(MixerDma & 0x0B, 1); }
uint8_t Channel16() { return ChannelOf(MixerDma & 0xE0, Channel8()); }

void Run() {
    switch (Command) {
    case SbCommandVersion:
        Answer[0] = Major;
        Answer[1] = Minor;
        Answers = 2;
        NextAnswer = 0;
        break;
    case SbCommandTimeConstant:
        TimeConstant = Bytes[0];
        break;
    case SbCommandOutputRate:
        OutputRate = static_cast<uint16_t>(Bytes[0] << 8 | Bytes[1]);
        break;
    case SbCommandAutoOutput8: {
        const bool stereo = (MixerOutput & SbMixerStereo) != 0;
        const uint32_t channels = stereo ? 2 : 1;
        DmaPlaybackStart(SoundCard::SoundBlaster, Channel8(), 1000000 / ((256u - TimeConstant) * channels), false,
                         stereo);
        break;
    }
    case SbCommandOutput16:
    case SbCommandOutput8: {
        const bool sixteen = Command == SbCommandOutput16;
        DmaPlaybackStart(SoundCard::SoundBlaster, sixteen ? Channel16() : Channel8(), OutputRate, sixteen,
                         (Bytes[0] & SbModeStereo) != 0);
        break;
    }
    case SbCommandPause8:
    case SbCommandPause16:
    case SbCommandStop16:
    case SbCommandStop8:
        DmaPlaybackStop(SoundCard::SoundBlaster);
        break;
    default:
        break;
    }
}

int BytesAfter(uint8_t command) {
    switch (command) {
    case SbCommandTimeConstant:
        return 1;
    case SbCommandOutputRate:
    case SbCommandBlockSize:
        return 2;
    case SbCommandOutput16:
    case SbCommandOutput8:
        return 3;
    default:
        return 0;
    }
}

void WriteDsp(uint8_t value) {
    if (BytesGot < BytesNeeded) {
        Bytes[BytesGot++] = value;
    } else {
        Command = value;
        BytesNeeded = BytesAfter(value);
        BytesGot = 0;
    }
    if (BytesGot == BytesNeeded) Run();
}

uint8_t Read(uint16_t port) {
    switch (port - Base) {
    case SbReadData:
        return NextAnswer < Answers ? Answer[NextAnswer++] : 0xFF;
    case SbWriteCommand:
        return 0x00;  // always ready
    case SbDataAvailable:
        return NextAnswer < Answers ? 0x80 : 0x00;
    case SbMixerIndex:
        return MixerIndex;
    case SbMixerData:
        return MixerIndex == SbMixerOutput ? MixerOutput : MixerIndex == SbMixerDma ? MixerDma : 0xFF;
    default:
        return 0xFF;
    }
}

void Write(uint16_t port, uint8_t value) {
    switch (port - Base) {
    case SbReset:
        if (value & 1) {
            InReset = true;
            Answers = NextAnswer = 0;
            BytesNeeded = BytesGot = 0;
            DmaPlaybackStop(SoundCard::SoundBlaster);
        } else if (InReset) {
            InReset = false;
            Say(SbResetAnswer);
        }
        break;
    case SbWriteCommand:
        WriteDsp(value);
        break;
    case SbMixerIndex:
        MixerIndex = value;
        break;
    case SbMixerData:
        if (MixerIndex == SbMixerOutput) MixerOutput = value;
        else if (MixerIndex == SbMixerDma) MixerDma = value;
        break;
    default:
        break;
    }
}

}  // namespace

void SoundBlasterInstall(uint16_t port, uint8_t major, uint8_t minor, uint8_t dma, uint8_t highDma) {
    Base = port;
    Major = major;
    Minor = minor;
    Answers = NextAnswer = 0;
    BytesNeeded = BytesGot = 0;
    InReset = false;
    MixerIndex = MixerOutput = 0;
    MixerDma = static_cast<uint8_t>(1u << (dma & 7) | (highDma >= 5 ? 1u << (highDma & 7) : 0u));
    if (port) InstallPortHandler(port, SbPortCount, Read, Write);
}
