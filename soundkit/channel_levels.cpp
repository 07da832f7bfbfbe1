// The kit's volume and panning limits, the heard volume and the pan law.
#include "soundkit/channel_levels.h"

uint8_t KitClampVolume(uint8_t volume) { return volume > KitFullVolume ? KitFullVolume : volume; }

int8_t KitClampPanning(int16_t panning) {
    return static_cast<int8_t>(panning < -KitPanningSide  ? -KitPanningSide
                               : panning > KitPanningSide ? KitPanningSide
                                                          : panning);
}

uint8_t KitHeardVolume(uint8_t channelVolume, uint8_t soundVolume) {
    return static_cast<uint8_t>(channelVolume * soundVolume / KitFullVolume);
}

void KitPanGains(uint8_t volume, int8_t panning, int32_t* left, int32_t* right) {
    *left = volume * (panning > 0 ? KitPanningSide - panning : KitPanningSide);
    *right = volume * (panning < 0 ? KitPanningSide + panning : KitPanningSide);
}
