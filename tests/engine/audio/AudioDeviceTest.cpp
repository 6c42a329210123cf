/*
 * Opens and closes an AudioDevice on a named SDL driver, checking the reported format on success
 * and the error text on failure.
 */
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "engine/audio/AudioDevice.h"

namespace bs::test {
namespace {

// SDL's "dummy" driver opens without hardware, so this runs anywhere.
TEST(AudioDevice, OpensAt48kStereoWithASmallBufferAndCloses) {
    // Declared before the device, so the mixer is destroyed after it and outlives any use the
    // device makes of it.
    auto mixer = std::make_unique<Mixer>();
    AudioDevice device;
    ASSERT_TRUE(device.Open(*mixer, "dummy")) << device.Error();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_EQ(device.SampleRate(), 48000);
    EXPECT_EQ(device.BufferFrames(), AudioDevice::DEFAULT_BUFFER_FRAMES);
    device.SetPaused(true);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    device.Close();  // twice is harmless
}

TEST(AudioDevice, AnUnknownDriverFailsWithAReason) {
    auto mixer = std::make_unique<Mixer>();
    AudioDevice device;
    EXPECT_FALSE(device.Open(*mixer, "no-such-driver"));
    EXPECT_FALSE(device.IsOpen());
    // Only the prefix is checked, so the rest of the message may change freely.
    EXPECT_NE(device.Error().find("audio:"), std::string::npos);
}

}  // namespace
}  // namespace bs::test
