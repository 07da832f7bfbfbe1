// One drum hit each at a given rate: kick, snare and hi-hat.
#pragma once
#include <vector>

#include "tools/asset_maker/sound_synthesis.h"

// One drum hit each, at the given rate, starting from silence.
std::vector<double> KickDrum(double rate);
std::vector<double> SnareDrum(double rate, NoiseSource& noise);
std::vector<double> HiHat(double rate, NoiseSource& noise, double length);
