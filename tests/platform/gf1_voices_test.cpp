// The GF1's positions as heard: a host may hear what the chip mixed many pulls ago.
#include <gtest/gtest.h>

#include <vector>
#include "cards/gf1_voices.h"

namespace {

// The web page's host pulls every 5 ms and queues up to a quarter of a second on its
// context before it is heard: the chip must still tell where a voice was that far back.
TEST(Gf1Voices, APositionFarBehindTheMixIsWhereTheVoiceWasThen) {
    static Gf1Chip chip;
    std::vector<uint8_t> memory(1 << 20, 0);
    Gf1Clear(&chip, 14, 44100);
    Gf1Voice& v = chip.Voices[0];
    v.End = 60000;
    v.Looping = true;
    v.Rate = 11025;  // a quarter of a byte a frame
    Gf1Start(&chip, 0);
    constexpr uint32_t Pull = 220;
    std::vector<int16_t> frames(2 * Pull);
    for (int i = 0; i < 60; ++i) Gf1Mix(&chip, memory.data(), frames.data(), Pull);

    const struct {
        uint64_t Frame;
        uint16_t Position;
    } cases[] = {{60 * Pull, 3300}, {59 * Pull + 4, 3246}, {10 * Pull + 100, 575}, {8 * Pull, 440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Frame);
        EXPECT_EQ(Gf1AddressAt(&chip, 0, c.Frame), c.Position);
    }
}

}  // namespace
