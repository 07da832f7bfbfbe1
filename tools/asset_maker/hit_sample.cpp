// The hit: a clap of three noise bursts and the room, at 14000 per second.
#include <cstddef>
#include "tools/asset_maker/plain_math.h"
#include "tools/asset_maker/samples.h"
#include "tools/asset_maker/sound_synthesis.h"

std::vector<int8_t> MakeHitSample() {
    constexpr double Rate = 14000.0;
    constexpr int Length = 7003;
    NoiseSource noise(0xC1A9u);
    Filter band(Filter::Kind::BandPass, Rate);
    band.Tune(1250.0, 1.1);
    Filter air(Filter::Kind::HighPass, Rate);
    air.Tune(2500.0, 0.7);
    std::vector<double> wave(Length);
    // A clap: three quick bursts of hands, then the room.
    const double bursts[] = {0.0, 0.0095, 0.0195};
    for (int i = 0; i < Length; ++i) {
        double t = i / Rate;
        double envelope = 0.0;
        for (double b : bursts)
            if (t >= b) envelope += Exponential(-(t - b) / 0.0045) * (t - b < 0.001 ? (t - b) / 0.001 : 1.0);
        if (t >= 0.028) envelope += 0.85 * Exponential(-(t - 0.028) / 0.075);
        double n = noise.Next();
        double sound = band.Process(n) + 0.35 * air.Process(n);
        wave[static_cast<size_t>(i)] = sound * envelope;
    }
    // The last 20 ms fade out.
    for (int i = Length - 280; i < Length; ++i) wave[static_cast<size_t>(i)] *= (Length - i) / 280.0;
    Saturate(wave, 1.2);
    return ToSignedBytes(wave, 118.0);
}
