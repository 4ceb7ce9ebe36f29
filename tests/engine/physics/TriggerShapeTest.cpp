// A trigger box measures a ball the way a solid box does: its faces where they are, its edges and
// corners rounded by the collision margin, and touching closer than the contact offset.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class TriggerShapeTest : public PhysicsTest {};

// A kinematic ball of radius 0.5 set down beside a 4 x 2 x 4 trigger box whose top face is at y = 2
// (its corner edge at x = 2): whether the zone reports it on the next step.
TEST_F(TriggerShapeTest, ABallTouchesTheZoneWithinTheContactOffsetOfItsRoundedBox) {
    struct Case {
        const char* where;
        Vector3 at;
        bool touches;
    };
    const float diagonal = 0.7071068f;
    const Case cases[] = {
        {"above the top face, clear", {0, 2.52f, 0}, false},
        {"above the top face, within the offset", {0, 2.505f, 0}, true},
        {"sunk into the top face", {0, 2.3f, 0}, true},
        {"deep inside", {0.5f, 1, -0.5f}, true},
        {"beside the side face, within the offset", {2.505f, 1, 0}, true},
        {"off the edge where a sharp box would touch", {2 + 0.505f * diagonal, 2 + 0.505f * diagonal, 0}, false},
        {"off the edge, closer", {2 + 0.45f * diagonal, 2 + 0.45f * diagonal, 0}, true},
    };
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition({0, 1, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({4, 2, 4});
    box->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 10, 0});
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    for (const Case& c : cases) {
        ball->transform()->SetPosition({0, 10, 0});
        Step(2);
        zoneLog->lines.clear();
        ballLog->lines.clear();
        ball->transform()->SetPosition(c.at);
        Step();
        EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), c.touches ? 1 : 0) << c.where;
        EXPECT_EQ(ballLog->Count("TriggerEnter:zone"), c.touches ? 1 : 0) << c.where;
    }
}

// A turned zone turns its faces with it.
TEST_F(TriggerShapeTest, ATurnedZoneMeasuresAlongItsOwnAxes) {
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetRotation(Quaternion::Euler({0, 0, 90}));
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({6, 1, 1});  // standing up once turned: 1 wide, 6 tall
    box->SetIsTrigger(true);
    auto* log = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 3.505f, 0});
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Step();
    EXPECT_EQ(log->Count("TriggerEnter:ball"), 1) << "the top of the turned zone is at y = 3";
    ball->transform()->SetPosition({1.02f, 0, 0});
    Step();
    EXPECT_EQ(log->Count("TriggerExit:ball"), 1) << "its side is at x = 0.5";
}

}  // namespace
