#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

// Balls resting in a pile keep their contacts: a pair that jitters apart by a hair for a few steps is
// no new touch, so the game does not see fresh contacts (new merge offers, new wobbles) all the time.
TEST_F(PhysicsTest, ARestingPileKeepsItsContacts) {
    Floor(0);
    for (float x : {-7.5f, 7.5f}) {
        auto* wall = GameObject::Create("wall");
        wall->transform()->SetPosition({x, 5, 0});
        wall->AddComponent<BoxCollider>()->SetSize({1, 10, 4});
    }
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 40; ++i) {
        GameObject* ball = Ball("ball", {-6 + (i % 12) * 1.05f + (i / 12 % 2) * 0.5f, 0.6f + (i / 12) * 1.05f, 0});
        ball->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionZ |
                                                        RigidbodyConstraints::FreezeRotationX |
                                                        RigidbodyConstraints::FreezeRotationY);
        logs.push_back(ball->AddComponent<ContactLog>());
    }
    Step(600);  // settled: nothing moves faster than a few centimetres a second
    for (auto* log : logs) log->lines.clear();
    Step(100);
    int enters = 0, exits = 0;
    for (auto* log : logs)
        for (auto& line : log->lines) {
            enters += line.rfind("Enter:", 0) == 0;
            exits += line.rfind("Exit:", 0) == 0;
        }
    // A pile still creeps now and then; what must not come back is a flicker on every other step
    // (hundreds of new touches in two seconds).
    EXPECT_LT(enters, static_cast<int>(logs.size()));
    EXPECT_LT(exits, static_cast<int>(logs.size()));
}
