// The cost of mixing against real time: the software mixer and the GF1's voices alone, each card headless, the WAV.
#include <benchmark/benchmark.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "cards/gf1_voices.h"
#include "cards/sound_cards.h"
#include "host/audio_output.h"
#include "host/sound_setup.h"
#include "host/wav_writer.h"
#include "pc/clock.h"
#include "pc/pc_reset.h"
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

// The GF1's mix alone: four looping voices at rates of their own, two centred and
// two panned, pulled 45 frames (a millisecond) at a time as the headless output does;
// one second of 44100 Hz sound per iteration.
void Gf1FourVoices(benchmark::State& state) {
    static Gf1Chip chip;
    std::vector<uint8_t> memory((1 << 20) + 65536);
    for (uint32_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 7 % 200 - 100);
    Gf1Clear(&chip, 14, 44100);
    const uint32_t rates[] = {11025, 16000, 22050, 8363};
    const int8_t pans[] = {0, 0, -40, 25};
    for (uint16_t k = 0; k < 4; ++k) {
        Gf1Voice& v = chip.Voices[k];
        v.Address = v.LoopStart = 65536 * k;
        v.End = v.LoopStart + 22117;
        v.Looping = true;
        v.Rate = rates[k];
        v.Volume = 64;
        v.Panning = pans[k];
        Gf1Start(&chip, k);
    }
    int16_t frames[2 * 45];
    for (auto _ : state) {
        for (uint32_t pulled = 0; pulled < 44100; pulled += 45) Gf1Mix(&chip, memory.data(), frames, 45);
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(Gf1FourVoices)->Unit(benchmark::kMillisecond);

// The WAV file: one second of 44100 Hz stereo appended 45 frames at a time.
void WavOneSecond(benchmark::State& state) {
    const std::string path = "/tmp/retrace_bench_" + std::to_string(getpid()) + ".wav";
    std::string error;
    if (!WavOpen(path, &error)) return state.SkipWithError(error.c_str());
    std::vector<int16_t> frames(2 * 45);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i * 1000);
    for (auto _ : state)
        for (uint32_t appended = 0; appended < 44100; appended += 45) WavAppend(frames.data(), 45, 44100);
    WavDiscard();
}
BENCHMARK(WavOneSecond)->Unit(benchmark::kMillisecond);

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
