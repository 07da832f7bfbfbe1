// The kit's rules for how loud a channel plays and where: volume, panning, their limits and the pan law.
#pragma once
#include <cstdint>

// Volumes run 0..KitFullVolume; panning from -KitPanningSide (left) to KitPanningSide
// (right). A value beyond either end plays as that end.
constexpr uint8_t KitFullVolume = 64;
constexpr int8_t KitPanningSide = 64;

uint8_t KitClampVolume(uint8_t volume);
int8_t KitClampPanning(int16_t panning);
// A channel's volume scaled by its sound's own.
uint8_t KitHeardVolume(uint8_t channelVolume, uint8_t soundVolume);
// The left and right gains of a volume at a panning, in 1 / (KitFullVolume x
// KitPanningSide): the side away from the pan loses what the pan moves, the other
// keeps its full share.
void KitPanGains(uint8_t volume, int8_t panning, int32_t* left, int32_t* right);
