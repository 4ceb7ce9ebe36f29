/*
 * Compares the points that Transform maps with formulas written out in this file, down to the last
 * bit. One test keeps the root at the identity and checks both directions, through the root itself
 * and through a child's local and world positions. The other checks the child's world position
 * under roots that are moved, turned, scaled or parented. Both send the grid in kPoints through
 * the mapping, and a failure names the axis and the input point.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class TransformTest : public EngineTest {};

// Zeros of both signs among the coordinates are where a shortcut could part from the full formula.
const std::vector<Vector3> kPoints = [] {
    // Seven values on three axes give 343 points. 1e-30f is so small that it vanishes when added
    // to a value like 1, yet it is not zero.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.3f, -7.25f, 1e-30f};
    std::vector<Vector3> points;
    for (float x : values)
        for (float y : values)
            for (float z : values) points.push_back({x, y, z});
    return points;
}();

// Compares bit patterns because == takes 0.0f and -0.0f as equal, though their bits are 0x00000000
// and 0x80000000. The input serves the failure message alone.
void ExpectSameBits(Vector3 expected, Vector3 actual, Vector3 input) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(expected[i]), std::bit_cast<uint32_t>(actual[i]))
            << "axis " << i << " of (" << input.x << ", " << input.y << ", " << input.z << ")";
}

// What a parent at the root does to a point, written out in full.
Vector3 FullTransformPoint(const Transform& root, Vector3 p) {
    // Scale, then turn, then move. The final sum with a position of +0 makes -0 into +0, so a
    // shortcut that handed p back unchanged would fail on the points holding -0.
    return root.localPosition() + root.localRotation() * Vector3::Scale(root.localScale(), p);
}

Vector3 FullInverseTransformPoint(const Transform& root, Vector3 p) {
    // Undoes the steps in reverse order: move, turn, scale. The division needs a scale without
    // zeros, which holds here because the root passed in is unscaled.
    Vector3 v = root.localRotation().inverse() * (p - root.localPosition());
    Vector3 s = root.localScale();
    return {v.x / s.x, v.y / s.y, v.z / s.z};
}

TEST_F(TransformTest, ChildOfUnmovedRootMapsPointsAsTheFullFormulaDoes) {
    GameObject* level = GameObject::Create("level");
    GameObject* ball = GameObject::Create("ball", level->transform());
    Transform& root = *level->transform();
    Transform& t = *ball->transform();
    for (Vector3 p : kPoints) {
        ExpectSameBits(FullTransformPoint(root, p), root.TransformPoint(p), p);
        ExpectSameBits(FullInverseTransformPoint(root, p), root.InverseTransformPoint(p), p);
        t.SetLocalPosition(p);
        ExpectSameBits(FullTransformPoint(root, p), t.position(), p);
        t.SetPosition(p);
        ExpectSameBits(FullInverseTransformPoint(root, p), t.localPosition(), p);
    }
}

// Any pose off the exact identity, a -0 included, and a root that gains a parent take the full way.
TEST_F(TransformTest, RootMovedTurnedScaledOrParentedMapsPointsInFull) {
    struct Case {
        const char* what;
        void (*change)(Transform& root);
    };
    const Case cases[] = {
        {"moved",
         [](Transform& r) {
             r.SetLocalPosition({0.5f, -2, 0});
         }},
        {"moved to -0",
         [](Transform& r) {
             // -0 equals 0 under ==, so a plain comparison would take this root for an unmoved
             // one. The sum differs, though: -0 + -0 stays -0, while 0 + -0 gives 0.
             r.SetLocalPosition({-0.0f, 0, 0});
         }},
        {"turned",
         [](Transform& r) {
             r.SetLocalEulerAngles({0, 0, 30});
         }},
        {"scaled",
         [](Transform& r) {
             r.SetLocalScale({2, 1, 0.5f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* level = GameObject::Create("level");
        GameObject* ball = GameObject::Create("ball", level->transform());
        Transform& root = *level->transform();
        c.change(root);
        for (Vector3 p : kPoints) {
            ball->transform()->SetLocalPosition(p);
            ExpectSameBits(FullTransformPoint(root, p), ball->transform()->position(), p);
        }
        // Back at the identity, the level maps as an unmoved one.
        root.SetLocalPosition({});
        root.SetLocalRotation({});
        root.SetLocalScale({1, 1, 1});
        ExpectSameBits({0, 0, 0}, root.TransformPoint({-0.0f, -0.0f, -0.0f}), {-0.0f, -0.0f, -0.0f});
    }

    GameObject* world = GameObject::Create("world");
    world->transform()->SetLocalPosition({0, 10, 0});
    GameObject* level = GameObject::Create("level");
    GameObject* ball = GameObject::Create("ball", level->transform());
    // With false the level keeps its local pose and so moves along with the world to y = 10. The
    // ball's local -0 then gives 10 + -0 = 10.
    level->transform()->SetParent(world->transform(), false);
    ball->transform()->SetLocalPosition({1, -0.0f, 0});
    ExpectSameBits({1, 10, 0}, ball->transform()->position(), {1, -0.0f, 0});
}

}  // namespace
