// The loop: a lap of eleven steps of drum hits, its end running on into its start.
#include <cstddef>

#include "tools/asset_maker/drum_voices.h"
#include "tools/asset_maker/samples.h"

namespace {

constexpr double Rate = 11000.0;
constexpr int Length = 22117;
// The beats of a lap; the lap has eleven steps, four, three and four between the beats.
constexpr int Beats[] = {0, 8051, 14066, Length};

// Byte position of step s (0..11) of the lap.
double Step(int s) {
    if (s <= 4) return Beats[0] + (Beats[1] - Beats[0]) * s / 4.0;
    if (s <= 7) return Beats[1] + (Beats[2] - Beats[1]) * (s - 4) / 3.0;
    return Beats[2] + (Beats[3] - Beats[2]) * (s - 7) / 4.0;
}

// Mixed in around the lap, so that its end runs on into its start.
void Mix(std::vector<double>& lap, const std::vector<double>& hit, double position, double gain) {
    size_t start = static_cast<size_t>(position + 0.5);
    for (size_t i = 0; i < hit.size(); ++i) lap[(start + i) % lap.size()] += hit[i] * gain;
}

}  // namespace

std::vector<int8_t> MakeLoopSample() {
    NoiseSource noise(0x5EED1234u);
    std::vector<double> lap(Length, 0.0);
    const std::vector<double> kick = KickDrum(Rate);
    const std::vector<double> snare = SnareDrum(Rate, noise);
    const std::vector<double> ghost = SnareDrum(Rate, noise);

    // The beats: kicks, with the snare on the middle one.
    Mix(lap, kick, Beats[0], 1.0);
    Mix(lap, kick, Beats[1], 0.9);
    Mix(lap, snare, Beats[1], 0.85);
    Mix(lap, kick, Beats[2], 1.0);

    // Lighter hits between: hats on every step and half step, a ghost kick and snare.
    for (int s = 0; s < 11; ++s) {
        double at = Step(s);
        double half = (Step(s) + Step(s + 1)) / 2.0;
        bool beat = s == 0 || s == 4 || s == 7;
        Mix(lap, HiHat(Rate, noise, beat ? 0.02 : 0.012), at, beat ? 0.22 : 0.3);
        Mix(lap, HiHat(Rate, noise, 0.008), half, 0.16);
    }
    Mix(lap, kick, Step(3), 0.45);
    Mix(lap, ghost, Step(10), 0.3);
    Mix(lap, ghost, Step(6), 0.22);

    Saturate(lap, 1.3);
    return ToSignedBytes(lap, 120.0);
}
