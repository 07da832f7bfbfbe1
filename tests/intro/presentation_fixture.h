// The presentation's parts on the headless PC, with the sound layer driving a
// recording device instead of a card.
#pragma once
#include <string>
#include <vector>

#include "intro/sprites.h"
#include "tests/sound/recording_device.h"

class PresentationTest : public RecordedLayerTest {
protected:
    void SetUp() override;

    // Volumes of the hits started on the effects channel, in order.
    std::vector<int> HitVolumes() const;
    // How often a call starting with `prefix` was made.
    int CallsStartingWith(const std::string& prefix) const;
};

// The sprites as the program starts with them.
extern const Sprite BackdropAtStart;
extern const Sprite FigureAtStart;
extern const Sprite Rocker1AtStart;
extern const Sprite Rocker2AtStart;
