// The noise generator, the tunable second-order filter, saturation and signed bytes.
#include "tools/asset_maker/sound_synthesis.h"

#include <algorithm>
#include <cmath>

#include "tools/asset_maker/plain_math.h"

double NoiseSource::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
}

void Filter::Tune(double frequency, double q) {
    double w = 2.0 * Pi * frequency / rate_;
    double cw = Cosine(w);
    double alpha = Sine(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    switch (kind_) {
        case Kind::LowPass:
            b0_ = (1.0 - cw) / 2.0;
            b1_ = 1.0 - cw;
            b2_ = (1.0 - cw) / 2.0;
            break;
        case Kind::HighPass:
            b0_ = (1.0 + cw) / 2.0;
            b1_ = -(1.0 + cw);
            b2_ = (1.0 + cw) / 2.0;
            break;
        case Kind::BandPass:
            b0_ = alpha;
            b1_ = 0.0;
            b2_ = -alpha;
            break;
    }
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Filter::Process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

std::vector<int8_t> ToSignedBytes(const std::vector<double>& wave, double peak) {
    double largest = 0.0;
    for (double v : wave) largest = std::max(largest, std::fabs(v));
    std::vector<int8_t> bytes;
    bytes.reserve(wave.size());
    for (double v : wave) {
        long b = RoundToLong(largest > 0 ? v / largest * peak : 0.0);
        bytes.push_back(static_cast<int8_t>(std::clamp(b, -127L, 127L)));
    }
    return bytes;
}

void Saturate(std::vector<double>& wave, double drive) {
    double largest = 0.0;
    for (double v : wave) largest = std::max(largest, std::fabs(v));
    if (largest == 0.0) return;
    for (double& v : wave) {
        // tanh(drive x), x scaled to -1..1
        double e = Exponential(2.0 * drive * v / largest);
        v = (e - 1.0) / (e + 1.0);
    }
}
