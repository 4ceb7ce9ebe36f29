// The 2D world on Box2D: contacts, triggers, constraints, impulses, queries and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Keeps a readable trace of the callbacks an object receives, so a test can compare strings such
// as "Enter:floor" after the steps have run. Enter and Stay go through Note and also store the
// collision; exits and triggers add only a line, so the two vectors do not share indices once one
// of those has come in.
class ContactLog2D : public Component {
public:
    std::vector<std::string> lines;
    std::vector<Collision2D> collisions;
    void OnCollisionEnter2D(const Collision2D& c) override { Note("Enter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { Note("Stay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { lines.push_back("Exit:" + c.gameObject->name); }
    void OnTriggerEnter2D(Collider2D* c) override { lines.push_back("TriggerEnter:" + c->gameObject()->name); }
    void OnTriggerStay2D(Collider2D* c) override { lines.push_back("TriggerStay:" + c->gameObject()->name); }
    void OnTriggerExit2D(Collider2D* c) override { lines.push_back("TriggerExit:" + c->gameObject()->name); }
    // Compares whole lines, so "Enter:a" does not count a "TriggerEnter:a" or an "Enter:ab".
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }

private:
    void Note(const char* what, const Collision2D& c) {
        lines.push_back(std::string(what) + ":" + c.gameObject->name);
        collisions.push_back(c);
    }
};

class Physics2DTest : public EngineTest {
protected:
    static void Step(int steps = 1) { Engine::RunFrames(steps, 0.02f); }
    // The box is 1 high and centred at y = -0.5, which puts its top face at y = 0. It gets no
    // Rigidbody2D, so it stays put.
    static GameObject* Floor() {
        auto* floor = GameObject::Create("floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider2D>()->SetSize({40, 1});
        return floor;
    }
    // Leaves the radius at the collider's default of 0.5, which the heights and distances in the
    // tests below rely on.
    static GameObject* Ball(const char* name, Vector2 at) {
        auto* ball = GameObject::Create(name);
        ball->transform()->SetPosition(at);
        ball->AddComponent<Rigidbody2D>();
        ball->AddComponent<CircleCollider2D>();
        return ball;
    }
};

// The ball starts with its lowest point at 0.6 - 0.5 = 0.1 above the floor, drops on to it and
// must come to rest with its centre at 0.5. 150 steps of 0.02 s are three seconds, enough for it
// to fall asleep.
TEST_F(Physics2DTest, RestingCircleEntersOnceStaysEveryStepAndExitsWhenLifted) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog2D>();
    GameObject* ball = Ball("ball", {0, 0.6f});
    auto* log = ball->AddComponent<ContactLog2D>();
    Step(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    EXPECT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSleeping());
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.front(), "Enter:floor");
    EXPECT_EQ(log->Count("Enter:floor"), 1);
    // Every line but the first has to be a Stay, which rules out an Exit or a second Enter in
    // between.
    EXPECT_EQ(log->Count("Stay:floor"), static_cast<int>(log->lines.size()) - 1);
    EXPECT_EQ(floorLog->Count("Stay:ball"), log->Count("Stay:floor"));
    // This refers into the log's vector, so it has to be read before another Step, whose callbacks
    // may grow the vector and move its elements.
    const Collision2D& c = log->collisions.back();
    // Each side sees the contact from its own end: otherCollider is the receiver's own collider
    // and collider is the one it met. The normal turns round in the same way, up for the ball and
    // down for the floor.
    EXPECT_EQ(c.otherCollider, ball->GetComponent<Collider2D>());
    EXPECT_EQ(c.collider, floor->GetComponent<Collider2D>());
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_GT(c.GetContact(0).normal.y, 0.99f);  // from the floor towards the ball
    EXPECT_LT(floorLog->collisions.back().GetContact(0).normal.y, -0.99f);

    log->lines.clear();
    // The ball is asleep here, so moving its transform has to end the contact by itself. Three
    // steps are 0.06 s, too short to fall 2.5 units back to the floor, so the Exit stands alone.
    ball->transform()->SetPosition({0, 3, 0});
    Step(3);
    EXPECT_EQ(log->lines, std::vector<std::string>{"Exit:floor"});
}

// Destroys its victim in the middle of the contact callbacks, while the physics step may still
// have events queued for that object.
class Remover : public Component {
public:
    Ref<GameObject> victim;
    void OnCollisionEnter2D(const Collision2D&) override { DestroyImmediate(victim.get()); }
};

// Both gaps are 0.05 at the start: a's underside is at 0.55 - 0.5, and b's centre is 1.05 above
// a's. The two fall together, so a meets the floor before b can land on it, and its Remover
// destroys it there.
TEST_F(Physics2DTest, ObjectDestroyedInACallbackGetsNoFurtherCallbacks) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog2D>();
    GameObject* a = Ball("a", {0, 0.55f});
    GameObject* b = Ball("b", {0, 1.6f});  // lands on a
    a->AddComponent<Remover>()->victim = a;
    // Held through Ref because the log on a dies with its object; the Ref then tests false, where
    // a raw pointer would dangle.
    Ref<ContactLog2D> aLog = a->AddComponent<ContactLog2D>();
    Ref<ContactLog2D> bLog = b->AddComponent<ContactLog2D>();
    Step(60);
    EXPECT_FALSE(aLog);
    // An Enter for a may have reached the floor before a went, so only Stay and Exit are ruled
    // out.
    EXPECT_EQ(floorLog->Count("Stay:a") + floorLog->Count("Exit:a"), 0);
    ASSERT_TRUE(bLog);
    EXPECT_EQ(bLog->Count("Stay:a") + bLog->Count("Exit:a"), 0);
    EXPECT_EQ(bLog->Count("Enter:floor"), 1);  // b fell on to the floor once a had gone
}

// The zone covers y from 4 to 6. The ball of radius 0.5 therefore enters when its centre falls to
// about 6.5 and leaves at about 3.5, both within the 100 steps, and no floor is there to stop it.
TEST_F(Physics2DTest, TriggerZoneReportsEnterStayAndExit) {
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition({0, 5, 0});
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog2D>();
    GameObject* ball = Ball("ball", {0, 8});
    auto* ballLog = ball->AddComponent<ContactLog2D>();
    Step(100);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 1);
    EXPECT_GT(zoneLog->Count("TriggerStay:ball"), 0);
    EXPECT_EQ(zoneLog->Count("TriggerExit:ball"), 1);
    EXPECT_EQ(ballLog->Count("TriggerEnter:zone"), 1);
    EXPECT_LT(ball->transform()->position().y, 3);  // passed straight through
}

TEST_F(Physics2DTest, ConstraintsImpulsesAndSimulatedFlag) {
    Floor();
    GameObject* ball = Ball("ball", {0, 0.5f});
    auto* body = ball->GetComponent<Rigidbody2D>();
    body->SetMass(2);
    body->SetConstraints(RigidbodyConstraints2D::FreezeRotation | RigidbodyConstraints2D::FreezePositionY);
    body->AddForce({4, 3}, ForceMode2D::Impulse);
    // An impulse changes the velocity at once, before any step: 4 / 2 = 2 along x, while the 3
    // along y is dropped by the freeze.
    EXPECT_NEAR(body->velocity().x, 2, 1e-5f);  // impulse / mass, the frozen axis left out
    EXPECT_EQ(body->velocity().y, 0);
    for (int i = 0; i < 30; ++i) {
        Step();
        // Compared exactly and after each step, so even a tiny drift from gravity or from the
        // floor's contact on the frozen axis fails at the step that caused it.
        ASSERT_EQ(ball->transform()->position().y, 0.5f);
        ASSERT_EQ(body->angularVelocity(), 0);
    }
    // Without friction 30 steps at speed 2 would cover 1.2 units; the bound only asks for a
    // quarter of that, since the ball touches the floor.
    EXPECT_GT(ball->transform()->position().x, 0.3f);

    GameObject* held = Ball("held", {5, 8});
    auto* heldBody = held->GetComponent<Rigidbody2D>();
    // A body that is not simulated neither falls nor answers queries, and it must pick up again
    // from the same place when switched back on.
    heldBody->SetSimulated(false);
    Step(20);
    EXPECT_EQ(held->transform()->position(), (Vector3{5, 8, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({5, 8}), nullptr);  // out of the world altogether
    heldBody->SetSimulated(true);
    Step(20);
    EXPECT_LT(held->transform()->position().y, 8);
}

// No step runs in this test, so the queries must see colliders and body types as they were just
// set up.
TEST_F(Physics2DTest, PointAndCircleQueries) {
    Floor();
    GameObject* a = Ball("a", {0, 3});
    GameObject* b = Ball("b", {2, 3});
    a->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    b->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    // The point is about 0.28 from the centre of a, inside its radius of 0.5. The point (1, 3)
    // below lies halfway between the balls, 0.5 clear of both.
    ASSERT_NE(Physics2D::OverlapPoint({0.2f, 3.2f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 3.2f})->gameObject(), a);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 3}), nullptr);
    // Both centres are 1 away from the query point. A radius of 0.6 reaches them, as 0.6 + 0.5 is
    // more than 1; a radius of 0.4 does not, as 0.4 + 0.5 is less.
    EXPECT_EQ(Physics2D::OverlapCircleAll({1, 3}, 0.6f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({1, 3}, 0.4f).size(), 0u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.2f).size(), 1u);  // the floor
    EXPECT_TRUE(a->GetComponent<Collider2D>()->OverlapPoint({0, 3.4f}));
    EXPECT_FALSE(a->GetComponent<Collider2D>()->OverlapPoint({0, 3.6f}));
}

TEST_F(Physics2DTest, BadInputIsRefusedWithALogLine) {
    GameObject* ball = Ball("ball", {0, 5});
    auto* body = ball->GetComponent<Rigidbody2D>();
    auto* circle = ball->GetComponent<CircleCollider2D>();
    // Starts the error count afresh, so that the five refused calls below account for all of it.
    Log::ClearRecent();
    body->SetMass(0);
    body->SetMass(-1);
    body->AddForce({std::nanf(""), 0});
    body->SetVelocity({INFINITY, 0});
    circle->SetRadius(0);
    EXPECT_EQ(Log::ErrorCount(), 5u);
    // A refused value leaves the old one in place, here the default mass and radius.
    EXPECT_EQ(body->mass(), 1);
    EXPECT_EQ(circle->radius(), 0.5f);
    // A NaN or infinity that had slipped through would spread into the position; the ball must
    // still be finite, and still falling.
    Step(10);
    EXPECT_TRUE(ball->transform()->position().isFinite());
    EXPECT_LT(ball->transform()->position().y, 5);
}

}  // namespace
