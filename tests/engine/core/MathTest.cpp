// Rotations: Euler angles worked out for some axes only must read, bit for bit, as the full angles
// with the others set to 0; a game that rounds rotations through them every step relies on it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

TEST(QuaternionEuler, AnglesForSomeAxesMatchTheFullAnglesBitForBit) {
    const Quaternion rotations[] = {
        Quaternion::identity(),
        Quaternion::Euler(0, 0, 37.5f),
        Quaternion::Euler(0, 0, -170),
        Quaternion::Euler(12, -40, 200),
        Quaternion::Euler(90, 10, 5),  // straight up: the gimbal branch
        Quaternion::Euler(-89.99f, 0, 30),
        Quaternion{0.1f, -0.2f, 0.3f, 0.9f},  // not quite unit length
    };
    for (const Quaternion& q : rotations) {
        const Vector3 full = q.eulerAngles();
        for (int mask = 0; mask < 8; ++mask) {
            const bool x = mask & 1, y = mask & 2, z = mask & 4;
            const Vector3 part = q.eulerAngles(x, y, z);
            SCOPED_TRACE(testing::Message()
                         << "q=(" << q.x << "," << q.y << "," << q.z << "," << q.w << ") mask " << mask);
            EXPECT_EQ(Bits(part.x), Bits(x ? full.x : 0.0f));
            EXPECT_EQ(Bits(part.y), Bits(y ? full.y : 0.0f));
            EXPECT_EQ(Bits(part.z), Bits(z ? full.z : 0.0f));
        }
    }
}

TEST(QuaternionEuler, AngleAxisMatchesItsSineAndCosineBitForBit) {
    // No angle takes a short way; it must land where sin and cos would, signs of zeros included.
    for (float degrees : {0.0f, -0.0f, 1e-30f, 45.0f, -120.0f}) {
        const Quaternion q = Quaternion::AngleAxis(degrees, Vector3::up());
        const float h = degrees * engine::Mathf::Deg2Rad * 0.5f;
        SCOPED_TRACE(degrees);
        EXPECT_EQ(Bits(q.x), Bits(0.0f * std::sin(h)));
        EXPECT_EQ(Bits(q.y), Bits(std::sin(h)));
        EXPECT_EQ(Bits(q.w), Bits(std::cos(h)));
    }
}

TEST(QuaternionEuler, EulerMatchesTheThreeTurnProductBitForBit) {
    // The angles a ball with frozen X and Y reads back; -0 about X or Y must take the full way, and
    // so must any other turn about them, its axes left as they are.
    const Vector3 right = Vector3::right(), up = Vector3::up(), forward = Vector3::forward();
    for (float ez : {0.0f, -0.0f, 1e-30f, 37.5f, -170.0f, 359.99f, 1e6f})
        for (float exy : {0.0f, -0.0f, 12.5f, -40.0f}) {
            const Quaternion full =
                Quaternion::AngleAxis(exy, up) * Quaternion::AngleAxis(exy, right) * Quaternion::AngleAxis(ez, forward);
            const Quaternion q = Quaternion::Euler(exy, exy, ez);
            SCOPED_TRACE(testing::Message() << "ez " << ez << " x and y " << exy);
            EXPECT_EQ(Bits(q.x), Bits(full.x));
            EXPECT_EQ(Bits(q.y), Bits(full.y));
            EXPECT_EQ(Bits(q.z), Bits(full.z));
            EXPECT_EQ(Bits(q.w), Bits(full.w));
        }
}

}  // namespace
