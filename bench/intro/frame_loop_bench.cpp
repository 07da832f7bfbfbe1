// The cost of the main loop's frames headless: start-up outside the timing, 700 passes inside.
#include <benchmark/benchmark.h>

#include <string>

#include "intro/driver.h"
#include "picture/decode_jpeg.h"
#include "host/headless/headless_backend.h"
#include "pc/pc_reset.h"
#include "cards/sound_cards.h"
#include "host/sound_setup.h"
#include "sound/sound_layer.h"

namespace {

// The headless main loop: one pass per frame on virtual time, Esc at the end.
void HeadlessFrameLoop(benchmark::State& state) {
    const int frames = 700;
    for (auto _ : state) {
        state.PauseTiming();  // start-up decodes the pictures: not part of a frame
        PcReset(true, 448);
        std::string error;
        if (!SoundCardsConfigure(nullptr, nullptr, true, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        InitPictureDecoding();
        HeadlessStart({}, "", {{frames, 0x01}});
        FrameCount = -1;
        Flash = 250;
        StartUp();
        state.ResumeTiming();
        RunMainLoop();
        state.PauseTiming();
        SoundClose();
        SoundCardsShutdown();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(HeadlessFrameLoop)->Unit(benchmark::kMillisecond);

}  // namespace
