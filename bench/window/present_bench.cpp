// What a present costs the window host without a GPU: the one pass of the picture
// through the DAC into a window-sized 32-bit surface, at each window size, for a
// whole changed picture and for a frame where ten rows changed (a sprite moving on
// a still stage). An unchanged frame costs only the row comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/window/picture_scaler.h"

namespace {

void Present(benchmark::State& state, int sourceWidth, int sourceHeight, int changedRows) {
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    std::vector<uint8_t> picture(static_cast<size_t>(sourceWidth * sourceHeight));
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i * 0x010101u;
    std::vector<uint8_t> surface(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::vector<uint8_t> changed(static_cast<size_t>(sourceHeight), 0);
    for (int r = 0; r < changedRows; ++r) changed[static_cast<size_t>(90 + r)] = 1;
    PictureScaler scaler;
    ScalerResize(&scaler, width, height, sourceWidth, sourceHeight);
    for (auto _ : state) {
        ScalePicture(&scaler, picture.data(), colours, changedRows ? changed.data() : nullptr, surface.data(),
                     width * 4);
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(width) * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void WholePicture(benchmark::State& state) { Present(state, 320, 200, 0); }
void TenRows(benchmark::State& state) { Present(state, 320, 200, 10); }
void TextPage(benchmark::State& state) { Present(state, 720, 400, 0); }

// The row comparison that finds an unchanged frame: all it costs.
void UnchangedFrame(benchmark::State& state) {
    std::vector<uint8_t> shown(64000, 3), now(64000, 3);
    for (auto _ : state) {
        int changed = 0;
        for (size_t y = 0; y < 200; ++y) changed += std::memcmp(&shown[y * 320], &now[y * 320], 320) != 0;
        benchmark::DoNotOptimize(changed);
    }
}

}  // namespace

BENCHMARK(WholePicture)->Arg(320)->Arg(640)->Arg(960)->Arg(1280)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(TenRows)->Arg(320)->Arg(640)->Arg(960)->Arg(1280)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextPage)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedFrame)->Unit(benchmark::kMicrosecond);
