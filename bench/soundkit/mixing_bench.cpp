// The cost of mixing against real time: the software mixer alone, and each card headless.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "host/audio_output.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "soundkit/device_list.h"
#include "soundkit/software_mixer.h"
#include "soundkit/timer.h"

// Each iteration is one second of sound, so the time per iteration over one second
// is the cost as a fraction of real time (1 ms: 0.1 %).
namespace {

std::vector<uint8_t> SampleBytes(uint16_t length) {
    std::vector<uint8_t> b(65536);
    for (uint32_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(128 + (i * 7 % 200) - 100);
    return b;
}

// The software mixer alone: two looping channels into a 16-bit stereo ring,
// one second of 44100 Hz sound per iteration.
void MixTwoChannels(benchmark::State& state) {
    std::vector<uint8_t> sample = SampleBytes(22117);
    std::vector<uint8_t> ring(65536);
    std::vector<KitChannel> items(2);
    ChannelTable channels{items.data(), 2};
    for (KitChannel& c : items) {
        ResamplerClear(&c.Sound);
        c.Sound.Volume = 64;
        ResamplerStart(&c.Sound, FarPtr{sample.data(), 0}, 0x80, 22117, 0, 22117, 11000, 44100, 0);
    }
    SoftwareMixer mixer{FarPtr{ring.data(), 0}, 4096, true, true, 0};
    for (auto _ : state) {
        MixerRun(&mixer, &channels, mixer.Mixed + 44100);
        benchmark::DoNotOptimize(ring.data());
    }
}
BENCHMARK(MixTwoChannels)->Unit(benchmark::kMillisecond);

// A whole card in its default mode, headless: two channels playing, the timer
// polling, the output taking the frames; one second of virtual time per iteration.
void CardDefaultMode(benchmark::State& state) {
    uint16_t device = static_cast<uint16_t>(state.range(0));
    PcReset(true, 448);
    std::string error;
    SoundCardsConfigure(nullptr, nullptr, true, &error);
    SoundDevice* d = KitDevices[device];
    std::vector<uint8_t> sample = SampleBytes(22117);
    uint16_t found, handle, flag;
    d->DeviceDetect(&found);
    d->DeviceInit(44100, 0);
    d->DeviceOpenChannels(2);
    d->DeviceAddInstrument(FarPtr{sample.data(), 0}, 1, 22117, 0, 22117, 64, 1, 0, &handle);
    for (uint16_t c = 0; c < 2; ++c) {
        d->DeviceSetInstrument(c, handle);
        d->DeviceSetVolume(c, 64);
        d->DeviceStartSound(c, 11000 + 1000 * c);
    }
    d->DevicePoll(&flag);
    TimerHook();
    TimerStartDevice(d);
    for (auto _ : state) ClockWaitUntil(ClockNow() + 1000000000);
    state.SetLabel(std::string(d->CardTypeNames[d->NumCardTypes - 1]) + ", " + std::to_string(AudioOutputRate()) + " Hz");
    TimerStopDevice();
    TimerUnhook();
    d->DeviceClose();
    SoundCardsShutdown();
}
BENCHMARK(CardDefaultMode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
