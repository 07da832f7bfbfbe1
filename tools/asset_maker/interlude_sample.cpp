// The interlude's sound: a rising sweep of harmonics and filtered noise, at 5000 per second.
#include <cstddef>
#include "tools/asset_maker/plain_math.h"
#include "tools/asset_maker/samples.h"
#include "tools/asset_maker/sound_synthesis.h"

std::vector<int8_t> MakeInterludeSample() {
    constexpr double Rate = 5000.0;
    constexpr int Length = 4966;
    constexpr double Top = 2300.0;  // harmonics fade out below the half rate
    NoiseSource noise(0x5EEEu);
    Filter whoosh(Filter::Kind::BandPass, Rate);
    std::vector<double> wave(Length);
    double phase = 0.0;
    for (int i = 0; i < Length; ++i) {
        double t = static_cast<double>(i) / Length;  // 0 .. 1 over the sweep
        // From 55 Hz up five octaves, faster towards the end.
        double frequency = 55.0 * Exponential(3.4657 * t * (0.6 + 0.4 * t));
        double tone = 0.0;
        for (int k = 1; k * frequency < Top; ++k) {
            double weight = (Top - k * frequency) / 500.0;
            if (weight > 1.0) weight = 1.0;
            tone += Sine(k * phase) * weight / k;
        }
        whoosh.Tune(frequency * 1.5 < 2200.0 ? frequency * 1.5 : 2200.0, 2.5);
        double air = whoosh.Process(noise.Next()) * 1.2;
        double swell = 0.25 + 0.75 * t * t;
        double edges = 1.0;
        if (i < 50) edges = i / 50.0;
        if (i > Length - 150) edges = (Length - i) / 150.0;
        wave[static_cast<size_t>(i)] = (0.6 * tone + air) * swell * edges;
        phase += 2.0 * Pi * frequency / Rate;
        if (phase > 2.0 * Pi) phase -= 2.0 * Pi;
    }
    Saturate(wave, 1.1);
    return ToSignedBytes(wave, 118.0);
}
