// Sine, cosine and exponential by series in plain doubles, and rounding halves away from zero.
#include "tools/asset_maker/plain_math.h"

#include <cmath>

namespace {

// Taylor series around 0 for |x| <= pi/4.
double SineNearZero(double x) {
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k < 12; ++k) {
        term = -term * x2 / ((2.0 * k) * (2.0 * k + 1.0));
        sum += term;
    }
    return sum;
}

double CosineNearZero(double x) {
    double x2 = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 12; ++k) {
        term = -term * x2 / ((2.0 * k - 1.0) * (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

double Sine(double x) {
    // Reduce to a quarter turn: x = n * pi/2 + r.
    double quarters = std::floor(x / (Pi / 2.0) + 0.5);
    double r = x - quarters * (Pi / 2.0);
    long n = static_cast<long>(quarters) & 3;
    switch (n) {
        case 0: return SineNearZero(r);
        case 1: return CosineNearZero(r);
        case 2: return -SineNearZero(r);
        default: return -CosineNearZero(r);
    }
}

double Cosine(double x) { return Sine(x + Pi / 2.0); }

double Exponential(double x) {
    // e^x = 2^k * e^r with |r| <= ln2 / 2.
    const double ln2 = 0.69314718055994530942;
    double k = std::floor(x / ln2 + 0.5);
    double r = x - k * ln2;
    double term = 1.0;
    double sum = 1.0;
    for (int i = 1; i < 20; ++i) {
        term = term * r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

long RoundToLong(double x) {
    return x < 0 ? -static_cast<long>(std::floor(-x + 0.5)) : static_cast<long>(std::floor(x + 0.5));
}
