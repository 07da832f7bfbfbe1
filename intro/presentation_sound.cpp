// The presentation's sound set-up, its samples and the sounds more than one part plays.
#include "intro/presentation_sound.h"

#include "assets/stored_assets.h"
#include "intro/command_line.h"
#include "pc/dos_exit.h"
#include "sound/channel.h"
#include "sound/sample.h"
#include "sound/sound_layer.h"

uint16_t LoopSample = 0;
uint16_t HitSample = 0;
uint16_t InterludeSample = 0;

namespace {

constexpr uint16_t ChannelCount = 2;
constexpr uint16_t BackgroundRate = 11000;
constexpr uint16_t HitRate = 14000;
// The stored bytes are signed; adding 80h makes them the kit's unsigned samples.
constexpr uint8_t SignedToUnsigned = 0x80;

uint16_t RegisterStored(int8_t* bytes, uint16_t length, bool loop) {
    return SampleCreate(FarPtr{reinterpret_cast<uint8_t*>(bytes), 0}, length, 0, loop, false, SignedToUnsigned);
}

}  // namespace

void SetUpSound() {
    AtDosExit(SoundClose);
    SoundSetDefaults();
    SoundSetupIfAsked(ArgumentCount());
    SoundInit();
    SoundOpenChannels(ChannelCount);
    LoopSample = RegisterStored(LoopSampleData, sizeof LoopSampleData, true);
    HitSample = RegisterStored(HitSampleData, sizeof HitSampleData, false);
    InterludeSample = RegisterStored(InterludeSampleData, sizeof InterludeSampleData, false);
}

void StartBackground() { ChannelPlay(BackgroundChannel, LoopSample, BackgroundRate, FullVolume); }

void PlayHit(uint8_t volume) { ChannelPlay(EffectsChannel, HitSample, HitRate, volume); }
