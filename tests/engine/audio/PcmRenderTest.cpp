#include <gtest/gtest.h>

#include "engine/audio/PcmRender.h"

using engine::AudioClip;
using engine::RenderPcm;

TEST(PcmRender, ResamplesMapsChannelsAndScalesLengthByPitch) {
    // A ramp of four frames at 1000 Hz: 0, 0.25, 0.5, 0.75.
    auto mono = AudioClip::Create("ramp", 1, 1000, {0, 0.25f, 0.5f, 0.75f});
    ASSERT_TRUE(mono);

    auto same = RenderPcm(*mono, 1000, 2, 1);
    ASSERT_EQ(same.size(), 8u);
    for (size_t f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(same[2 * f], same[2 * f + 1]);  // both speakers
        EXPECT_NEAR(same[2 * f], f * 0.25, 1e-6);
    }

    auto higher = RenderPcm(*mono, 1000, 1, 2);  // an octave up: every second sample
    ASSERT_EQ(higher.size(), 2u);
    EXPECT_NEAR(higher[1], 0.5, 1e-6);

    auto doubled = RenderPcm(*mono, 2000, 1, 1);  // twice the rate: halfway points in between
    ASSERT_EQ(doubled.size(), 8u);
    EXPECT_NEAR(doubled[1], 0.125, 1e-6);
    EXPECT_NEAR(doubled[7], 0.75, 1e-6);  // the last frame holds, it does not run past the end

    auto stereo = AudioClip::Create("pair", 2, 1000, {1, -1, 0.5f, 0});
    auto down = RenderPcm(*stereo, 1000, 1, 1);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_FLOAT_EQ(down[0], 0);
    EXPECT_NEAR(down[1], 0.25, 1e-6);
}
