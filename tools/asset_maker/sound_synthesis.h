// Building blocks for the samples: fixed-seed noise, a moving filter, saturation, signed bytes.
#pragma once
#include <cstdint>
#include <vector>

// Building blocks for the samples, all in plain double arithmetic.

// A fixed-seed xorshift generator: the same noise on every run.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed) {}
    double Next();  // -1 .. 1

private:
    uint32_t state_;
};

// A second-order filter (low, high or band pass) whose corner can move per sample.
class Filter {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Filter(Kind kind, double rate) : kind_(kind), rate_(rate) {}
    void Tune(double frequency, double q);
    double Process(double x);

private:
    Kind kind_;
    double rate_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Scales to a peak of `peak` (of 127) and rounds to signed bytes.
std::vector<int8_t> ToSignedBytes(const std::vector<double>& wave, double peak);

// Pushes the quieter parts up: a gentle saturation, normalised to its own peak.
void Saturate(std::vector<double>& wave, double drive);
