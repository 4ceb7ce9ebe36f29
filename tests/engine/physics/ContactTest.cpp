// Contact and trigger callbacks from the real world, step by step.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class ContactTest : public PhysicsTest {};

// Follows one contact through its whole life, seen from both sides. The ball starts 0.1 above its
// resting height, so the first step need not touch, and the stays are counted against the logged
// lines and not against the steps.
TEST_F(ContactTest, RestingSphereEntersOnceStaysEveryStepAndExitsOnceWhenLifted) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0.6f, 0});
    auto* log = ball->AddComponent<ContactLog>();

    Step(200);  // long enough for the ball to fall asleep
    // Makes sure the ball really sleeps; otherwise the count of stays would say nothing about
    // sleeping contacts.
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.front(), "Enter:floor");
    EXPECT_EQ(log->Count("Enter:floor"), 1);
    // Every step after the first touch is a stay, sleeping or not.
    EXPECT_EQ(log->Count("Stay:floor"), static_cast<int>(log->lines.size()) - 1);
    EXPECT_EQ(floorLog->Count("Enter:ball"), 1);
    EXPECT_EQ(floorLog->Count("Stay:ball"), log->Count("Stay:floor"));
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);

    // The ball's side sees the floor below it: the normal points up, towards the ball.
    const Collision& c = log->collisions.back();
    EXPECT_EQ(c.collider, floor->GetComponent<Collider>());
    // The floor has a collider but no Rigidbody, so the ball's side gets null here, while the
    // floor's side gets the ball's body.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_GT(c.GetContact(0).normal.y, 0.99f);
    // The same contact seen from the floor: the normal is turned round for the other side.
    EXPECT_LT(floorLog->collisions.back().GetContact(0).normal.y, -0.99f);
    EXPECT_EQ(floorLog->collisions.back().rigidbody, ball->GetComponent<Rigidbody>());

    log->lines.clear();
    floorLog->lines.clear();
    // In five steps the ball falls only a few hundredths of a unit from y 3, so it cannot land
    // again and the exit must be the only line on each side.
    ball->transform()->SetPosition({0, 3, 0});
    Step(5);
    EXPECT_EQ(log->lines, std::vector<std::string>{"Exit:floor"});
    EXPECT_EQ(floorLog->lines, std::vector<std::string>{"Exit:ball"});
}

// The surfaces are 2.4 - 1 = 1.4 apart and close at 4 + 1 = 5 units per second, so they meet after
// about 14 steps. By then b has risen a little, so the hit is off centre and changes the
// velocities in y as well.
TEST_F(ContactTest, EachSideSeesTheOtherBodysVelocityMinusItsOwn) {
    GameObject* a = Ball("a", {-1.2f, 5, 0});
    GameObject* b = Ball("b", {1.2f, 5, 0});
    auto* ra = a->GetComponent<Rigidbody>();
    auto* rb = b->GetComponent<Rigidbody>();
    // Without gravity the balls keep their speeds until they meet, and there is no floor to touch
    // first.
    for (auto* r : {ra, rb}) r->SetUseGravity(false);
    ra->SetVelocity({4, 0, 0});
    rb->SetVelocity({-1, 0.5f, 0});
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = b->AddComponent<ContactLog>();
    // Stops at the first contact, because another step could change the velocities that the
    // comparison below reads.
    for (int i = 0; i < 50 && logA->collisions.empty(); ++i) Step();
    ASSERT_FALSE(logA->collisions.empty());
    ASSERT_FALSE(logB->collisions.empty());
    // Velocities after the step that brought them together.
    EXPECT_EQ(logA->collisions.front().relativeVelocity, rb->velocity() - ra->velocity());
    EXPECT_EQ(logB->collisions.front().relativeVelocity, ra->velocity() - rb->velocity());
    EXPECT_EQ(logA->collisions.front().rigidbody, rb);
}

TEST_F(ContactTest, KinematicTriggerPassesThroughRestingBallsAndReportsThem) {
    Floor();
    std::vector<GameObject*> balls;
    for (int i = 0; i < 3; ++i) balls.push_back(Ball(("ball" + std::to_string(i)).c_str(), {i * 1.5f, 0.5f, 0}));
    // The balls must be at rest before their places are noted, or settling would look like a push
    // from the hand.
    Step(100);
    std::vector<Vector3> rest;
    for (auto* b : balls) rest.push_back(b->transform()->position());
    auto* ballLog = balls[1]->AddComponent<ContactLog>();

    GameObject* hand = Ball("hand", {-2, 0.5f, 0});
    auto* body = hand->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    hand->GetComponent<Collider>()->SetIsTrigger(true);
    auto* handLog = hand->AddComponent<ContactLog>();
    // The hand goes from x -2 to -2 + 80 * 0.1 = 6. It overlaps a ball while their centres are
    // less than 1 apart, so it is clear of the last ball, at x 3, once it has passed x 4, and
    // every enter gets its exit.
    for (int i = 0; i <= 80; ++i) {
        body->MovePosition({-2 + i * 0.1f, 0.5f, 0});
        Step();
    }
    for (int i = 0; i < 3; ++i) {
        std::string name = "ball" + std::to_string(i);
        EXPECT_EQ(handLog->Count("TriggerEnter:" + name), 1) << name;
        EXPECT_EQ(handLog->Count("TriggerExit:" + name), 1) << name;
        EXPECT_GT(handLog->Count("TriggerStay:" + name), 0) << name;
        // A solid hand would have knocked the balls away; a trigger must leave them where they
        // rested.
        EXPECT_NEAR(Vector3::Distance(balls[i]->transform()->position(), rest[i]), 0, 1e-3f) << name;
    }
    EXPECT_EQ(handLog->Count("TriggerEnter:floor"), 1);  // a kinematic trigger sees static colliders too
    EXPECT_EQ(ballLog->Count("TriggerEnter:hand"), 1);
    EXPECT_EQ(ballLog->Count("TriggerExit:hand"), 1);
    EXPECT_EQ(ballLog->Count("Enter:hand") + ballLog->Count("Stay:hand"), 0);  // no solid contact
}

// The box spans y 0 to 2, so the ball is inside from the start: the first of the 200 steps gives
// the enter and the other 199 give a stay each, also after the ball has fallen asleep.
TEST_F(ContactTest, StaticTriggerZoneReportsARestingBallEveryStep) {
    Floor();
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition({0, 1, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({4, 2, 4});
    box->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0.6f, 0});
    Step(200);
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerStay:ball"), 199);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:floor"), 0);  // two static colliders never meet
}

TEST_F(ContactTest, ATriggerOnABodyHearsOthersButNeverItsOwnBody) {
    Floor();
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    // The zone has no Rigidbody of its own, so its collider belongs to the ball's body and moves
    // with it.
    GameObject* zone = GameObject::Create("zone", ball->transform());
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->SetRadius(1.5f);
    sphere->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // The centres are 1.2 apart: within the reach of the trigger, 1.5 + 0.5, but too far for the
    // two solid balls to touch.
    GameObject* neighbour = Ball("neighbour", {1.2f, 0.5f, 0});
    Step(20);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:neighbour"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:floor"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 0);  // the body it rides on

    // A body made kinematic in the world stops meeting static colliders; made dynamic again, it
    // falls onto them once more.
    auto* body = neighbour->GetComponent<Rigidbody>();
    auto* neighbourLog = neighbour->AddComponent<ContactLog>();
    body->SetIsKinematic(true);
    // At y 0.45 the ball is 0.05 deep in the floor, so a dynamic body would report a contact here.
    // Only enters and stays are counted, as the contact from before the switch may still end.
    neighbour->transform()->SetPosition({4, 0.45f, 0});
    Step(5);
    EXPECT_EQ(neighbourLog->Count("Enter:floor") + neighbourLog->Count("Stay:floor"), 0);
    body->SetIsKinematic(false);
    neighbour->transform()->SetPosition({4, 1, 0});
    Step(60);
    // The log was added after the neighbour had first touched the floor, so this enter can only
    // come from the new fall.
    EXPECT_EQ(neighbourLog->Count("Enter:floor"), 1);
    EXPECT_NEAR(neighbour->transform()->position().y, 0.5f, 0.02f);
}

// The root has the body but no collider; its two children bring one sphere each and no body.
// Contacts go to the object that holds the collider and also to the object that holds the body.
TEST_F(ContactTest, ChildCollidersBelongToTheParentsBody) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition({0, 2, 0});
    auto* body = root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<ContactLog>();
    GameObject* part = GameObject::Create("part", root->transform());
    part->transform()->SetLocalPosition({1, 0, 0});
    auto* sphere = part->AddComponent<SphereCollider>();
    auto* partLog = part->AddComponent<ContactLog>();
    GameObject::Create("other", root->transform())->AddComponent<SphereCollider>();  // at the root's centre

    // Checked before any step: the link to the parent's body must not wait for the simulation.
    EXPECT_EQ(sphere->attachedRigidbody(), body);
    Step(150);
    // One body: the child sits at a fixed offset and both spheres rest on the floor.
    EXPECT_NEAR(part->transform()->position().y, 0.5f, 0.03f);
    // The distance is still the local offset of 1, so the part did not fall as a body of its own.
    EXPECT_NEAR(Vector3::Distance(part->transform()->position(), root->transform()->position()), 1, 1e-4f);
    EXPECT_EQ(partLog->Count("Enter:floor"), 1);
    EXPECT_EQ(rootLog->Count("Enter:floor"), 2);  // the body's object hears about both of its colliders
    EXPECT_EQ(floorLog->Count("Enter:part"), 1);
    EXPECT_EQ(floorLog->Count("Enter:other"), 1);
    EXPECT_EQ(floorLog->collisions.front().rigidbody, body);
}

// Destroys an object from inside a contact callback, either at once or deferred. The victim is
// held by Ref, which turns false once the object is gone. In the deferred case self is not looked
// at, so victim has to be set.
class Killer : public Component {
public:
    Ref<GameObject> victim;
    bool self = false, deferred = false;
    void OnCollisionEnter(const Collision&) override {
        if (deferred) Destroy(victim.get());
        else DestroyImmediate(self ? gameObject() : victim.get());
    }
};

struct DestroyCase {
    const char* name;
    bool self, deferred;
};

class DestroyInCallback : public PhysicsTest, public ::testing::WithParamInterface<DestroyCase> {};

// Both balls start at the same height and so land in the same step, which means that callbacks for
// the victim can still be waiting when the killer strikes. The floor's enter is not checked, since
// it may come before the victim goes.
TEST_P(DestroyInCallback, NoCallbackReachesTheDestroyedObject) {
    const DestroyCase& c = GetParam();
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* a = Ball("a", {0, 0.55f, 0});
    GameObject* b = Ball("b", {3, 0.55f, 0});
    // Everything after the killer on the same object, and the other object, must stay silent.
    auto* killer = a->AddComponent<Killer>();
    // The killer has to be set up before the first step, as the first contact already uses these
    // values.
    killer->self = c.self;
    killer->deferred = c.deferred;
    killer->victim = c.self ? a : b;
    // Held by Ref and not by plain pointer, because either log may be destroyed during the steps.
    // This one sits behind the killer on the same object, so in the self case it would be next to
    // hear of the contact.
    Ref<ContactLog> aLog = a->AddComponent<ContactLog>();
    Ref<ContactLog> bLog = b->AddComponent<ContactLog>();
    Ref<GameObject> victim = killer->victim;

    Step(30);
    EXPECT_FALSE(victim);
    if (!c.self) {
        // With b as the victim, the killer's own object lives on and must still get its contact,
        // although the world changed in the middle of the callbacks.
        ASSERT_TRUE(aLog);
        EXPECT_EQ(aLog->Count("Enter:floor"), 1);
        EXPECT_EQ(aLog->Count("Exit:b"), 0);
    }
    // The floor never hears of the victim after it went, and its contacts ended without an exit.
    EXPECT_EQ(floorLog->Count("Exit:" + std::string(c.self ? "a" : "b")), 0);
    // The victim goes in the step of its first contact, so not even one stay may follow.
    EXPECT_EQ(floorLog->Count("Stay:" + std::string(c.self ? "a" : "b")), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyInCallback,
                         ::testing::Values(DestroyCase{"Other", false, false}, DestroyCase{"Self", true, false},
                                           DestroyCase{"OtherDeferred", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A component with no code for any contact.
class Quiet final : public Component {};

// One listener sits near the front and one behind eight silent components, so contacts must reach
// both by whichever way the object finds its listeners.
TEST_F(ContactTest, ContactsReachEveryListenerWhereverItSitsAmongTheComponents) {
    Floor();
    GameObject* ball = Ball("ball", {0, 0.6f, 0});
    auto* front = ball->AddComponent<Quiet>();
    auto* near = ball->AddComponent<ContactLog>();
    for (int i = 0; i < 8; ++i) ball->AddComponent<Quiet>();
    auto* far = ball->AddComponent<ContactLog>();  // past the places the object keeps hooks for
    Step(20);
    EXPECT_EQ(near->Count("Enter:floor"), 1);
    EXPECT_EQ(far->Count("Enter:floor"), 1);

    // A component in front goes: the listeners move up a place each and still hear every step.
    Destroy(front);
    // Lets the deferred removal finish before the logs are cleared, so the two steps below run
    // with the new order.
    Step();
    near->lines.clear();
    far->lines.clear();
    auto* late = ball->AddComponent<ContactLog>();
    Step(2);
    EXPECT_EQ(near->lines, (std::vector<std::string>{"Stay:floor", "Stay:floor"}));
    EXPECT_EQ(far->lines, near->lines);
    // The contact was already there when this log was added. Its first call may be an enter or a
    // stay, but it must get exactly one call per step.
    EXPECT_EQ(late->Count("Stay:floor") + late->Count("Enter:floor"), 2);
}

TEST_F(ContactTest, DisablingAColliderEndsItsContactsWithOneExitEachSide) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    auto* log = ball->AddComponent<ContactLog>();
    Step(10);
    // Clears the enter and the stays from the settling steps, so that the exit has to be the only
    // line left.
    log->lines.clear();
    floorLog->lines.clear();
    ball->GetComponent<Collider>()->SetEnabled(false);
    // Three steps and not one, so that a repeated exit or a late stay would show up in the logs.
    Step(3);
    EXPECT_EQ(log->lines, std::vector<std::string>{"Exit:floor"});
    EXPECT_EQ(floorLog->lines, std::vector<std::string>{"Exit:ball"});
}

// A sleeping ball is not simulated, so without being woken it would hang in the air once its
// support has gone. Awake, it falls 5 units in about one second, and the 100 steps give it two.
TEST_F(ContactTest, RemovingTheColliderBelowWakesSleepingBalls) {
    GameObject* barrier = Floor(0, "barrier");
    Floor(-5, "ground");
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    Step(200);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    barrier->GetComponent<Collider>()->SetEnabled(false);
    Step(100);
    // The top of the ground is at y -5, and the ball's radius of 0.5 puts its centre at -4.5.
    EXPECT_NEAR(ball->transform()->position().y, -4.5f, 0.03f);
}

}  // namespace
