// Decode time per picture: DecodeJpeg beside libjpeg-turbo (fast integer transform,
// greyscale output) on the same streams, in megapixels per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "graphics/image.h"
#include "picture/decode_jpeg.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"

namespace {

std::vector<uint8_t> ReadStream(const std::string& name) {
    std::ifstream in(std::string(PICTURE_TEST_DATA) + "/" + name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "picture_bench: cannot read %s\n", name.c_str());
        std::exit(2);
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void StartPc() {
    PcReset(true, 512);
    InitPictureDecoding();
}

void SetRate(benchmark::State& state, unsigned width, unsigned height) {
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(width) * height * 1e-6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void DecodeJpegBench(benchmark::State& state, const char* name) {
    std::vector<uint8_t> stream = ReadStream(name);
    StartPc();
    Image* image = nullptr;
    for (auto _ : state) {
        // Pictures are never freed, so the pool is refilled when the next one may not fit.
        if (DosLargestFree() < 4096) {
            state.PauseTiming();
            StartPc();
            state.ResumeTiming();
        }
        image = DecodeJpeg(stream.data(), static_cast<uint16_t>(stream.size()));
        benchmark::DoNotOptimize(image);
    }
    SetRate(state, image->Width, image->Height);
}

void LibjpegBench(benchmark::State& state, const char* name) {
    std::vector<uint8_t> stream = ReadStream(name);
    std::vector<uint8_t> pixels(65536 * 2);
    unsigned width = 0, height = 0;
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, stream.data(), static_cast<unsigned long>(stream.size()));
        jpeg_read_header(&info, TRUE);
        info.dct_method = JDCT_IFAST;
        info.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&info);
        width = info.output_width;
        height = info.output_height;
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[16];
            for (int i = 0; i < 16; ++i) rows[i] = pixels.data() + (info.output_scanline + i) * width;
            jpeg_read_scanlines(&info, rows, 16);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    SetRate(state, width, height);
}

#define PICTURE_BENCH(label, file)                               \
    BENCHMARK_CAPTURE(DecodeJpegBench, label, file)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(LibjpegBench, label, file)->Unit(benchmark::kMicrosecond)

PICTURE_BENCH(197x200, "q75_197x200.jpg");
PICTURE_BENCH(253x190, "q75_253x190.jpg");
PICTURE_BENCH(74x32, "q75_74x32.jpg");
PICTURE_BENCH(113x16, "q75_113x16.jpg");
PICTURE_BENCH(256x256, "q75_256x256.jpg");

}  // namespace

BENCHMARK_MAIN();
