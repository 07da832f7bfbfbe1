// The kick, snare and hi-hat the loop is mixed from, each faded in from silence.
#include "tools/asset_maker/drum_voices.h"

#include <cstddef>
#include "tools/asset_maker/plain_math.h"

namespace {

// A few samples of fade-in, so that no hit starts with a step.
double Attack(double t) { return t < 0.0015 ? t / 0.0015 : 1.0; }

}  // namespace

std::vector<double> KickDrum(double rate) {
    int length = static_cast<int>(0.42 * rate);
    std::vector<double> wave(static_cast<size_t>(length));
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        double t = i / rate;
        // The pitch falls from 168 Hz towards 48 Hz with a time constant of 35 ms.
        double frequency = 48.0 + 120.0 * Exponential(-t / 0.035);
        wave[static_cast<size_t>(i)] = Sine(phase) * Exponential(-t / 0.16) * Attack(t);
        // Summed step by step because the frequency changes; a sine of frequency times t would
        // bend the pitch wrongly.
        phase += 2.0 * Pi * frequency / rate;
        // One subtraction is enough while the rate stays above the highest frequency, as each step
        // is then under a full turn.
        if (phase > 2.0 * Pi) phase -= 2.0 * Pi;
    }
    // The last few milliseconds fade to nothing.
    for (int i = 0; i < length; ++i) wave[static_cast<size_t>(i)] *= i > length - 60 ? (length - i) / 60.0 : 1.0;
    return wave;
}

// Takes one noise value per sample, so two calls on the same source give different hits, and the
// order of calls matters.
std::vector<double> SnareDrum(double rate, NoiseSource& noise) {
    int length = static_cast<int>(0.3 * rate);
    std::vector<double> wave(static_cast<size_t>(length));
    Filter rattle(Filter::Kind::HighPass, rate);
    rattle.Tune(1400.0, 0.7);
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        double t = i / rate;
        double body = Sine(phase) * Exponential(-t / 0.045) * 0.55;
        double snares = rattle.Process(noise.Next()) * Exponential(-t / 0.075) * 0.8;
        // The end fade runs from 59/60 at length - 59 to 1/60 on the last sample.
        wave[static_cast<size_t>(i)] = (body + snares) * Attack(t) * (i > length - 60 ? (length - i) / 60.0 : 1.0);
        phase += 2.0 * Pi * (175.0 + 60.0 * Exponential(-t / 0.01)) / rate;
        if (phase > 2.0 * Pi) phase -= 2.0 * Pi;
    }
    return wave;
}

// The decay is a time constant in seconds; the hit lasts seven of them, when the envelope is near
// 0.001. At 11000 per second, 0.008 gives about 616 samples.
std::vector<double> HiHat(double rate, NoiseSource& noise, double decay) {
    int length = static_cast<int>(decay * 7.0 * rate);
    std::vector<double> wave(static_cast<size_t>(length));
    Filter hiss(Filter::Kind::HighPass, rate);
    hiss.Tune(0.32 * rate, 0.9);
    for (int i = 0; i < length; ++i) {
        double t = i / rate;
        wave[static_cast<size_t>(i)] = hiss.Process(noise.Next()) * Exponential(-t / decay) * Attack(t) *
                  (i > length - 30 ? (length - i) / 30.0 : 1.0);
    }
    return wave;
}
