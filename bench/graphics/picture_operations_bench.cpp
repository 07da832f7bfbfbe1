// Speed of FillRect over the whole screen and of DrawImage with the title, opaque and transparent.
#include <benchmark/benchmark.h>

#include <vector>
#include "graphics/image.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"

namespace {

Image ScreenImage() {
    PcReset(true, 448);
    return {320, 200, DosSegment(VideoSegment), 0};
}

void FillRectWholeScreen(benchmark::State& state) {
    Image screen = ScreenImage();
    int16_t colour = 0;
    for (auto _ : state) {
        FillRect(0, 0, 320, 200, colour++, screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(FillRectWholeScreen);

void DrawImageTitle(benchmark::State& state) {
    Image screen = ScreenImage();
    std::vector<uint8_t> bytes(65536);
    for (size_t i = 0; i < 314 * 57; ++i) bytes[i] = (i / 7) % 2 ? 63 : 0;
    Image title{314, 57, {bytes.data(), 0}, static_cast<uint8_t>(state.range(0))};
    for (auto _ : state) {
        DrawImage(title, 3, 71, screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 314 * 57);
    state.SetLabel(state.range(0) ? "transparent" : "opaque");
}
BENCHMARK(DrawImageTitle)->Arg(0)->Arg(1);

}  // namespace
