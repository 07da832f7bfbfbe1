// The UltraSound-only kit: its one device, and no start without its card.
#include "kit_fixture.h"
#include "soundkit/devices.h"
#include "soundkit/error_codes.h"

namespace {

TEST_F(KitTest, TheReducedKitHasTheUltraSoundAlone) {
    ASSERT_EQ(KitDeviceCount, 1);
    EXPECT_EQ(KitDevices[0], &UltraSoundDevice);
    EXPECT_EQ(Detect(), 0);
}

TEST_F(KitTest, WithoutItsCardTheUltraSoundFailsToStart) {
    PowerUp("sb", true);
    EXPECT_EQ(Detect(), -1);
    EXPECT_EQ(KitDevices[0]->DeviceInit(44100, 0), ErrorHardwareFailure);
}

}  // namespace
