// Fill rate of DrawQuad beside SDL2's software renderer (SDL_RenderCopyEx into a
// surface) and beside a plain affine loop (the floor: each pixel of the quad's
// bounding box mapped back into the picture in 16.16 fixed point, nothing more),
// drawing the same picture turned and scaled the same way. Megapixels are
// destination pixels inside the quad and on the screen, counted once per angle for
// each drawer; after the runs the ratio of each pair is printed.
#include "graphics/quad.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Angles = 64;  // one turn, a step per frame
constexpr double Pi = 3.14159265358979323846;

struct Picture {
    std::vector<uint8_t> Segment = std::vector<uint8_t>(65536, 0);
    Image Source;
};

// A backdrop-like opaque picture or, for the transparent one, a figure: an oval of
// values 1..63 on zeros, with some zero speckle inside.
Picture MakePicture(uint16_t width, uint16_t height, bool transparent) {
    Picture p;
    p.Source = Image{width, height, FarPtr{p.Segment.data(), 0}, static_cast<uint8_t>(transparent)};
    uint32_t noise = 12345;
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            noise = noise * 1103515245 + 12345;
            uint8_t value = static_cast<uint8_t>(1 + (u + 2 * v + (noise >> 28)) % 63);
            if (transparent) {
                const double dx = (u - width / 2.0) / (width / 2.0), dy = (v - height / 2.0) / (height / 2.0);
                if (dx * dx + dy * dy > 0.8 || (noise >> 24) % 16 == 0) value = 0;
            }
            p.Segment[v * width + u] = value;
        }
    return p;
}

struct Case {
    const char* Name;
    uint16_t Width, Height;
    bool Transparent, Trails;
    double Scale;
};

constexpr std::array<Case, 4> Cases = {{
    {"opaque_197x200_scale1", 197, 200, false, false, 1.0},
    {"opaque_197x200_scale2", 197, 200, false, false, 2.0},
    {"transparent_253x190_scale1", 253, 190, true, false, 1.0},
    {"trails_197x200_scale1", 197, 200, false, true, 1.0},
}};

double AngleAt(int i) { return 2 * Pi * i / Angles; }

// The corners of a picture turned by angle and scaled about the screen's centre.
std::array<int16_t, 8> Corners(const Case& c, double angle) {
    const double hx = c.Width * c.Scale / 2, hy = c.Height * c.Scale / 2;
    const double offsets[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    std::array<int16_t, 8> corners{};
    for (int k = 0; k < 4; ++k) {
        const double x = offsets[k][0], y = offsets[k][1];
        corners[2 * k] = static_cast<int16_t>(std::lrint(160 + x * std::cos(angle) - y * std::sin(angle)));
        corners[2 * k + 1] = static_cast<int16_t>(std::lrint(100 + x * std::sin(angle) + y * std::cos(angle)));
    }
    return corners;
}

void Draw(Image& screen, const std::array<int16_t, 8>& k, const Image& src) {
    DrawQuad(screen, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], src);
}

void BenchQuad(benchmark::State& state, const Case& c) {
    Picture picture = MakePicture(c.Width, c.Height, c.Transparent);
    std::vector<uint8_t> video(65536, 0);
    Image screen{320, 200, FarPtr{video.data(), 0}, 0};
    std::array<std::array<int16_t, 8>, Angles> corners;
    std::array<int64_t, Angles> covered;
    Picture solid = MakePicture(c.Width, c.Height, false);
    for (int i = 0; i < Angles; ++i) {
        corners[i] = Corners(c, AngleAt(i));
        std::fill(video.begin(), video.end(), 0);
        Draw(screen, corners[i], solid.Source);
        covered[i] = std::count_if(video.begin(), video.begin() + 64000, [](uint8_t b) { return b != 0; });
    }
    TrailsMode = c.Trails;
    int64_t pixels = 0;
    int i = 0;
    for (auto _ : state) {
        Draw(screen, corners[i], picture.Source);
        benchmark::DoNotOptimize(video.data());
        pixels += covered[i];
        i = (i + 1) % Angles;
    }
    TrailsMode = 0;
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

// The floor: the inverse of the turn and scale for each pixel of the bounding box,
// stepped along the row; a texel outside the picture is skipped, a zero of a
// transparent picture too. No edge rules, no trails blend.
void BenchAffine(benchmark::State& state, const Case& c) {
    Picture picture = MakePicture(c.Width, c.Height, c.Transparent);
    std::vector<uint8_t> video(65536, 0);
    struct Mapping {
        int32_t U0, V0, DuDx, DvDx, DuDy, DvDy;  // 16.16 at the box's top left
        int X0, Y0, X1, Y1;                      // the box on the screen, inclusive
    };
    std::array<Mapping, Angles> maps;
    std::array<int64_t, Angles> covered;
    for (int i = 0; i < Angles; ++i) {
        const double a = AngleAt(i), cs = std::cos(a) / c.Scale, sn = std::sin(a) / c.Scale;
        std::array<int16_t, 8> k = Corners(c, a);
        Mapping m{};
        m.X0 = std::max(0, static_cast<int>(std::min({k[0], k[2], k[4], k[6]})));
        m.X1 = std::min(319, static_cast<int>(std::max({k[0], k[2], k[4], k[6]})));
        m.Y0 = std::max(0, static_cast<int>(std::min({k[1], k[3], k[5], k[7]})));
        m.Y1 = std::min(199, static_cast<int>(std::max({k[1], k[3], k[5], k[7]})));
        const double x = m.X0 + 0.5 - 160, y = m.Y0 + 0.5 - 100;
        const double u = x * cs + y * sn + c.Width / 2.0, v = -x * sn + y * cs + c.Height / 2.0;
        m.U0 = static_cast<int32_t>(std::lrint(u * 65536));
        m.V0 = static_cast<int32_t>(std::lrint(v * 65536));
        m.DuDx = static_cast<int32_t>(std::lrint(cs * 65536));
        m.DvDx = static_cast<int32_t>(std::lrint(-sn * 65536));
        m.DuDy = static_cast<int32_t>(std::lrint(sn * 65536));
        m.DvDy = static_cast<int32_t>(std::lrint(cs * 65536));
        maps[i] = m;
        Picture solid = MakePicture(c.Width, c.Height, false);
        std::vector<uint8_t> probe(65536, 0);
        Image screen{320, 200, FarPtr{probe.data(), 0}, 0};
        Draw(screen, Corners(c, a), solid.Source);
        covered[i] = std::count_if(probe.begin(), probe.begin() + 64000, [](uint8_t b) { return b != 0; });
    }
    const uint8_t* texels = picture.Segment.data();
    const uint32_t width = c.Width, height = c.Height;
    int64_t pixels = 0;
    int i = 0;
    for (auto _ : state) {
        const Mapping& m = maps[static_cast<size_t>(i)];
        for (int y = m.Y0; y <= m.Y1; ++y) {
            int32_t u = m.U0 + (y - m.Y0) * m.DuDy, v = m.V0 + (y - m.Y0) * m.DvDy;
            uint8_t* row = &video[static_cast<size_t>(y) * 320];
            for (int x = m.X0; x <= m.X1; ++x, u += m.DuDx, v += m.DvDx) {
                const uint32_t tu = static_cast<uint32_t>(u >> 16), tv = static_cast<uint32_t>(v >> 16);
                if (tu >= width || tv >= height) continue;
                const uint8_t texel = texels[tv * width + tu];
                if (!c.Transparent || texel) row[x] = texel;
            }
        }
        benchmark::DoNotOptimize(video.data());
        pixels += covered[static_cast<size_t>(i)];
        i = (i + 1) % Angles;
    }
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

// The same picture through the grey ramp as 32-bit texels; zeros of a transparent
// picture get alpha 0.
SDL_Surface* AsSurface(const Picture& p, bool solid) {
    const Image& s = p.Source;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, s.Width, s.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int v = 0; v < s.Height; ++v)
        for (int u = 0; u < s.Width; ++u) {
            const uint8_t value = solid ? 63 : p.Segment[v * s.Width + u];
            const uint32_t grey = value * 255u / 63u;
            const uint32_t alpha = (s.Transparent && value == 0) ? 0 : 255;
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + v * surface->pitch);
            row[u] = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
    return surface;
}

void BenchSdl(benchmark::State& state, const Case& c) {
    Picture picture = MakePicture(c.Width, c.Height, c.Transparent);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!target || !renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Surface* texels = AsSurface(picture, false);
    SDL_Surface* white = AsSurface(picture, true);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, texels);
    SDL_Texture* solid = SDL_CreateTextureFromSurface(renderer, white);
    SDL_SetTextureBlendMode(solid, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(texture, c.Transparent || c.Trails ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (c.Trails) SDL_SetTextureAlphaMod(texture, 64);  // a quarter of the texel, as trails does

    const int w = static_cast<int>(c.Width * c.Scale), h = static_cast<int>(c.Height * c.Scale);
    const SDL_Rect place{160 - w / 2, 100 - h / 2, w, h};
    std::array<double, Angles> degrees;
    std::array<int64_t, Angles> covered;
    for (int i = 0; i < Angles; ++i) {
        degrees[i] = AngleAt(i) * 180 / Pi;
        SDL_FillRect(target, nullptr, 0);
        SDL_RenderCopyEx(renderer, solid, nullptr, &place, degrees[i], nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(renderer);
        int64_t n = 0;
        for (int y = 0; y < 200; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
            for (int x = 0; x < 320; ++x) n += (row[x] & 0xFFFFFF) != 0;
        }
        covered[i] = n;
    }
    int64_t pixels = 0;
    int i = 0;
    for (auto _ : state) {
        SDL_RenderCopyEx(renderer, texture, nullptr, &place, degrees[i], nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(target->pixels);
        pixels += covered[i];
        i = (i + 1) % Angles;
    }
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    SDL_DestroyTexture(solid);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(white);
    SDL_FreeSurface(texels);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// Prints as usual and keeps each run's fill rate, for the ratios at the end.
class RateKeeper : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Rates;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("Mpix/s");
            if (rate != run.counters.end() && run.aggregate_name.empty()) Rates[run.benchmark_name()] = rate->second;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : Cases) {
        benchmark::RegisterBenchmark((std::string("DrawQuad/") + c.Name).c_str(), BenchQuad, c);
        benchmark::RegisterBenchmark((std::string("SdlRenderCopyEx/") + c.Name).c_str(), BenchSdl, c);
        benchmark::RegisterBenchmark((std::string("PlainAffine/") + c.Name).c_str(), BenchAffine, c);
    }
    benchmark::Initialize(&argc, argv);
    RateKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : Cases) {
        const auto ours = reporter.Rates.find(std::string("DrawQuad/") + c.Name);
        const auto theirs = reporter.Rates.find(std::string("SdlRenderCopyEx/") + c.Name);
        const auto floor = reporter.Rates.find(std::string("PlainAffine/") + c.Name);
        if (ours != reporter.Rates.end() && theirs != reporter.Rates.end())
            std::printf("%-28s DrawQuad %8.1f Mpix/s, SDL %8.1f Mpix/s, ratio %.2f\n", c.Name, ours->second,
                        theirs->second, ours->second / theirs->second);
        if (ours != reporter.Rates.end() && floor != reporter.Rates.end())
            std::printf("%-28s DrawQuad %8.1f Mpix/s, plain affine loop %8.1f Mpix/s, ratio %.2f\n", c.Name,
                        ours->second, floor->second, ours->second / floor->second);
    }
    benchmark::Shutdown();
}
