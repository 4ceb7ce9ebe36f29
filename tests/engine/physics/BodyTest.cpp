// Rigid-body behaviour: forces and explosions, freezes, kinematic and code moves, scale, bad input, fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DebugStats.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class BodyTest : public PhysicsTest {};

// Compares each component on its own, so eps is an absolute limit per axis and not a limit on the
// distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// One explosion and the velocity it must give. A radius of 0 turns the falloff off; up lowers the
// point the push comes from, which tilts the push upwards.
struct ExplosionCase {
    const char* name;
    Vector3 body, at;
    float radius, up;
    Vector3 expected;  // velocity after an impulse of 10 on a body of mass 2
};

class Explosion : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

// The velocity is read without a step in between, so an impulse must act on it at once. At full
// strength the speed is 10 / 2 = 5, which the expected vectors are built from.
TEST_P(Explosion, PushesAlongTheLoweredDirectionWithLinearFalloff) {
    const ExplosionCase& c = GetParam();
    GameObject* ball = Ball("ball", c.body);
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetMass(2);
    body->SetUseGravity(false);
    body->AddExplosionForce(10, c.at, c.radius, c.up, ForceMode::Impulse);
    ExpectNear(body->velocity(), c.expected);
}

const float kDiag = 5.0f / std::sqrt(2.0f);  // strength / mass along a 45-degree direction

// The direction runs from the centre lowered by up, but the falloff uses the distance to the
// centre as given. In FalloffUsesTheTrueCentre the body is 3 from the centre with a radius of 6,
// so the strength is 1 - 3/6 = half; the centre lowered to (0, -3, 0) is about 4.24 away and would
// give only about 0.29. In RadiusZeroUpwardModifier the centre drops from y 3 to y 0, level with
// the body, so the push has no vertical part.
INSTANTIATE_TEST_SUITE_P(
    Cases, Explosion,
    ::testing::Values(ExplosionCase{"RadiusZeroFarAway", {100, 0, 0}, {0, 0, 0}, 0, 0, {5, 0, 0}},
                      ExplosionCase{"RadiusZeroUpwardModifier", {3, 0, 0}, {0, 3, 0}, 0, 3, {5, 0, 0}},
                      ExplosionCase{"UpwardModifierTiltsUp", {3, 0, 0}, {0, 0, 0}, 0, 3, {kDiag, kDiag, 0}},
                      ExplosionCase{"TwoUnitsBelowTheCentre", {0, 2, 0}, {0, 0, 0}, 0, 1, {0, 5, 0}},
                      ExplosionCase{"HalfWayFallsToHalf", {4, 0, 0}, {0, 0, 0}, 8, 0, {2.5f, 0, 0}},
                      ExplosionCase{"FalloffUsesTheTrueCentre", {3, 0, 0}, {0, 0, 0}, 6, 3, {kDiag / 2, kDiag / 2, 0}},
                      ExplosionCase{"BeyondTheRadiusNothing", {9, 0, 0}, {0, 0, 0}, 8, 0, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Force and Acceleration are spread over the step of 0.02, while Impulse and VelocityChange are
// not; Force and Impulse are divided by the mass. For a push of 2 on a mass of 4 that gives 0.01,
// 0.04, 0.5 and 2.
TEST_F(BodyTest, ForceModesChangeVelocityByMassAndStep) {
    struct Case {
        ForceMode mode;
        float expectedX;  // after one step, mass 4, push 2 along x
    } cases[] = {{ForceMode::Force, 2.0f / 4 * 0.02f},
                 {ForceMode::Acceleration, 2.0f * 0.02f},
                 {ForceMode::Impulse, 2.0f / 4},
                 {ForceMode::VelocityChange, 2.0f}};
    for (const Case& c : cases) {
        GameObject* ball = Ball("ball", {0, 10, 0});
        auto* body = ball->GetComponent<Rigidbody>();
        body->SetMass(4);
        body->SetUseGravity(false);
        body->SetAngularDrag(0);
        body->AddForce({2, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(body->velocity().x, c.expectedX, 1e-5f) << static_cast<int>(c.mode);
        // Each case puts its ball at the same place, so the old one has to be gone before the next
        // is made or the two would overlap.
        DestroyImmediate(ball);
    }
}

// The frozen axes are compared with exact zeros on every step, not within a tolerance: even a tiny
// drift would add up and carry the ball off its plane.
TEST_F(BodyTest, FrozenAxesStayExactlyFrozen) {
    Floor();
    // A ball on the play plane, knocked sideways by another coming in off the plane.
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationY);
    // The hitter comes in higher than the ball and off its plane in z, and moves along z too, so
    // the contact pushes on the frozen axis as well as on x.
    GameObject* hitter = Ball("hitter", {-3, 0.7f, 0.3f});
    hitter->GetComponent<Rigidbody>()->SetVelocity({8, 0, 1});
    // Torque on all three axes: the x and y parts must have no effect, while z is left free.
    body->AddTorque({3, 3, 3}, ForceMode::Impulse);
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_EQ(ball->transform()->position().z, 0.0f) << "step " << i;
        ASSERT_EQ(body->velocity().z, 0.0f);
        ASSERT_EQ(body->angularVelocity().x, 0.0f);
        ASSERT_EQ(body->angularVelocity().y, 0.0f);
    }
    EXPECT_GT(ball->transform()->position().x, 0.2f);  // it was pushed, along the free axis only

    GameObject* pinned = Ball("pinned", {5, 4, 0});
    pinned->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
    // 50 steps are one second, enough for a free body to fall almost 5 units, so an unchanged
    // position shows that gravity is held off too.
    Step(50);
    EXPECT_EQ(pinned->transform()->position(), (Vector3{5, 4, 0}));
}

TEST_F(BodyTest, KinematicMovePushesDynamicBallsAndTransformsMoveBodies) {
    Floor();
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    GameObject* pusher = Ball("pusher", {-2, 0.5f, 0});
    auto* body = pusher->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Step(20);
    // The target moves 0.1 per step and ends at -2 + 20 * 0.1 = 0, where the ball started. Both
    // have a radius of 0.5, so the ball has to be pushed to about x = 1 to make room.
    for (int i = 0; i < 20; ++i) {
        body->MovePosition({-2 + (i + 1) * 0.1f, 0.5f, 0});
        Step();
    }
    ExpectNear(pusher->transform()->position(), {0, 0.5f, 0}, 1e-4f);
    EXPECT_GT(ball->transform()->position().x, 0.9f);

    // A code move of a transform, or of its parent, moves what sits on it.
    GameObject* parent = GameObject::Create("holder");
    GameObject* shelf = Floor(0, "shelf");
    shelf->transform()->SetParent(parent->transform());
    // The parent moves after the shelf is attached, and nothing touches the shelf's own transform.
    // The rider can only rest at x = 100 if the shelf's collider came along.
    parent->transform()->SetPosition({100, 0, 0});
    GameObject* rider = Ball("rider", {100, 0.5f, 0});
    Step(30);
    EXPECT_NEAR(rider->transform()->position().y, 0.5f, 0.03f);
    // The query lies inside the shelf, reaching up to y -0.4, so the rider resting above y 0 is
    // not found with it.
    auto hits = Physics::OverlapSphere({100, -0.5f, 0}, 0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject(), shelf);
}

TEST_F(BodyTest, SettingsChangedWhileInTheWorldTakeEffect) {
    Floor();
    // Kinematic, then simulated again: it falls and lands on the floor instead of passing through.
    GameObject* ball = Ball("ball", {0, 3, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Step(10);
    // Gravity is still switched on, but a kinematic body ignores it, so the height must be exactly
    // the starting one.
    EXPECT_EQ(ball->transform()->position().y, 3.0f);
    body->SetIsKinematic(false);
    // Falling 2.5 units takes about 0.7 seconds; 100 steps are two seconds and leave time to
    // settle.
    Step(100);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);

    // A lower spin limit holds from the next step.
    GameObject* spinner = Ball("spinner", {5, 10, 0});
    auto* spin = spinner->GetComponent<Rigidbody>();
    spin->SetUseGravity(false);
    spin->SetAngularVelocity({0, 6, 0});
    Step();
    // The body already spins at 6 when the limit drops to 2, and the torque pushes it further the
    // same way. The next step must bring the speed within the limit whatever it was before.
    spin->SetMaxAngularVelocity(2);
    spin->AddTorque({0, 50, 0}, ForceMode::Impulse);
    Step();
    EXPECT_LE(spin->angularVelocity().magnitude(), 2.0f + 1e-4f);
}

TEST_F(BodyTest, TheOverlayCountsFollowTheWorld) {
    // Returns -1 for a name that is not listed, so a missing counter cannot pass for a count of
    // zero.
    auto count = [](std::string_view name) {
        for (const auto& [n, value] : debug::Counts())
            if (n == name) return value;
        return int64_t{-1};
    };
    Floor();
    GameObject* ball = Ball("ball", {0, 2, 0});
    Step();
    EXPECT_EQ(count("colliders"), 2);
    EXPECT_EQ(count("bodies awake"), 1);
    Step(300);  // landed and asleep
    EXPECT_EQ(count("bodies awake"), 0);
    // The pair still counts as touching while the ball sleeps; it goes only with the ball, as
    // checked below.
    EXPECT_EQ(count("touching pairs"), 1);
    DestroyImmediate(ball);
    Step();
    EXPECT_EQ(count("colliders"), 1);
    EXPECT_EQ(count("touching pairs"), 0);
}

// The sphere's radius of 0.5 is multiplied by the scale: at 2 the ball rests with its centre at 1,
// at 0.5 it rests at 0.25. The second change comes while the ball lies on the floor, so the
// shrunken ball must drop instead of hanging at its old height.
TEST_F(BodyTest, TransformScaleScalesTheCollider) {
    Floor();
    GameObject* ball = Ball("big", {0, 3, 0});
    ball->transform()->SetLocalScale({2, 2, 2});
    Step(100);
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.03f);
    ball->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    Step(100);
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);
}

// The test body makes no Step call, so the queries have to see colliders that were created or
// moved since the last one.
TEST_F(BodyTest, QueriesFindCollidersAndSkipTriggersWhenAsked) {
    Floor();
    GameObject* a = Ball("a", {0, 0.5f, 0});
    GameObject* b = Ball("b", {2, 0.5f, 0});
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition({0, 3, 0});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);

    // Sorts the names, so the expectations do not depend on the order in which the world reports
    // its hits.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject()->name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0.5f, 0}, 0.1f)), (std::vector<std::string>{"a"}));
    // The centre is 1 away from both balls, less than 0.6 + 0.5, and the sphere reaches down to y
    // -0.1, just into the floor.
    EXPECT_EQ(names(Physics::OverlapSphere({1, 0.5f, 0}, 0.6f)), (std::vector<std::string>{"a", "b", "floor"}));
    // A sphere of 1.2 around y 2 covers y 0.8 to 3.2: it reaches the top of a at y 1 and the zone
    // centred at y 3. Ball b is 2.5 away and stays out.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 2, 0}, 1.2f)), (std::vector<std::string>{"a", "zone"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 2, 0}, 1.2f, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"a"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 20, 0}, 1).empty());

    RaycastHit hit;
    // The ray starts at x -5 and meets the surface of a at x -0.5, hence the distance of 4.5. The
    // normal points back towards the start of the ray.
    ASSERT_TRUE(Physics::Raycast({-5, 0.5f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), a);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f);
    EXPECT_EQ(hit.rigidbody, a->GetComponent<Rigidbody>());
    // The trigger zone lies between the start and the ball, so a is the first hit only because
    // triggers are ignored.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), a);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, hit));
    (void)b;
}

// Every refused call leaves the old value in place and logs one error: three masses, two forces, a
// velocity, an explosion, a move, two radii and a transform position make the 11 expected below.
TEST_F(BodyTest, BadInputIsRefusedAndTheBodyKeepsItsState) {
    GameObject* ball = Ball("ball", {0, 5, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    auto* sphere = ball->GetComponent<SphereCollider>();
    body->SetVelocity({1, 0, 0});
    const float nan = std::nanf(""), inf = INFINITY;

    Log::ClearRecent();
    body->SetMass(0);
    body->SetMass(-3);
    body->SetMass(nan);
    body->AddForce({nan, 0, 0});
    body->AddForce({0, inf, 0}, ForceMode::Impulse);
    body->SetVelocity({inf, 0, 0});
    body->AddExplosionForce(nan, {0, 0, 0}, 0);
    body->MovePosition({0, nan, 0});
    sphere->SetRadius(0);
    sphere->SetRadius(-1);
    ball->transform()->SetPosition({inf, 0, 0});
    EXPECT_EQ(Log::ErrorCount(), 11u);
    EXPECT_TRUE(Log::Contains("Rigidbody: refused a mass that is not positive and finite for ball"));
    EXPECT_TRUE(Log::Contains("SphereCollider: refused a radius"));

    EXPECT_EQ(body->mass(), 1.0f);
    EXPECT_EQ(sphere->radius(), 0.5f);
    ExpectNear(body->velocity(), {1, 0, 0});
    // Stepping shows that no refused value was kept for later: x advances by 10 * 0.02 * 1 = 0.2,
    // as if only the first SetVelocity had been made, and gravity still acts.
    Step(10);
    Vector3 p = ball->transform()->position();
    EXPECT_TRUE(p.isFinite());
    EXPECT_NEAR(p.x, 0.2f, 1e-3f);
    EXPECT_LT(p.y, 5.0f);

    // A zero scale leaves the collider out instead of handing Bullet a degenerate shape.
    ball->transform()->SetLocalScale({0, 0, 0});
    Step();
    EXPECT_TRUE(Log::Contains("collider of zero size"));
    // The ball is the only object in this world, so an empty result around its place means that
    // its collider has been taken out.
    EXPECT_TRUE(Physics::OverlapSphere(p, 2).empty());
    EXPECT_TRUE(ball->transform()->position().isFinite());
}

// Drops 40 balls of random size and place onto a floor and returns where they are after three
// seconds. The shutdown comes first so that nothing of an earlier run is left, and the seed is set
// before any number is drawn.
std::vector<Vector3> SettleRandomBalls(uint32_t seed) {
    Engine::Shutdown();
    Random::InitState(seed);
    GameObject::Create("floor")->AddComponent<BoxCollider>()->SetSize({12, 1, 12});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 40; ++i) {
        auto* ball = GameObject::Create("ball");
        // Values in braces are evaluated left to right, so x is drawn before z and the radius
        // after both. Changing this order gives another world for the same seed. The heights run
        // from 1 to 1 + 39 * 0.6 = 24.4, so the balls arrive one after another.
        ball->transform()->SetPosition({Random::Range(-3.0f, 3.0f), 1 + i * 0.6f, Random::Range(-3.0f, 3.0f)});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.3f, 0.6f));
        balls.push_back(ball);
    }
    Engine::RunFrames(150, 0.02f);
    std::vector<Vector3> out;
    for (auto* b : balls) out.push_back(b->transform()->position());
    return out;
}

TEST_F(BodyTest, SameSeedSameInputSameWorld) {
    auto first = SettleRandomBalls(7);
    auto second = SettleRandomBalls(7);
    EXPECT_EQ(first, second);
    // Another seed must give another result; otherwise the equality above would also hold if the
    // seed had no effect.
    EXPECT_NE(first, SettleRandomBalls(8));
}

// Writes its ball's pose back through the parent every step before the world steps, as the game's
// balls do, so the world sees every ball moved by code.
class PoseRewriter : public Component {
public:
    void FixedUpdate() override {
        Transform* t = transform();
        // Writes back the pose it has just read, so the ball does not really move, yet it counts
        // as a code move on every step.
        t->SetPositionAndRotation(t->position(), t->rotation());
    }
};

// Casts a ray after the balls moved and before the world steps: the query hands every code move to
// the broadphase at once instead of leaving it to the step.
class RayCaster : public Component {
public:
    void FixedUpdate() override {
        RaycastHit hit;
        // Only the query itself matters, so the hit is dropped.
        Physics::Raycast({0, 60, 0}, {0, -1, 0}, hit);
    }
};

// Runs the same scene with or without a ray cast before each step. The seed is fixed, so the query
// is the only difference between two calls. The result holds two entries per ball, the position
// and then the x, y and z of the rotation.
std::vector<Vector3> SettleRewrittenBalls(bool query) {
    Engine::Shutdown();
    Random::InitState(11);
    GameObject* level = GameObject::Create("level");
    // An offset and a tilt make the way from world to local pose and back a real calculation with
    // rounding, which a parent at the origin would not give.
    level->transform()->SetPosition({0.3f, -0.2f, 0.1f});
    level->transform()->SetRotation(Quaternion::Euler({0, 0, 7}));
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetParent(level->transform());
    floor->AddComponent<BoxCollider>()->SetSize({12, 1, 12});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 40; ++i) {
        auto* ball = GameObject::Create("ball");
        ball->transform()->SetParent(level->transform());
        ball->transform()->SetLocalPosition({Random::Range(-3.0f, 3.0f), 1 + i * 0.6f, Random::Range(-3.0f, 3.0f)});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->SetRadius(Random::Range(0.3f, 0.6f));
        ball->AddComponent<PoseRewriter>();
        balls.push_back(ball);
    }
    // Created after the balls, because its ray has to come after their pose writes in the same
    // step.
    if (query) GameObject::Create("caster")->AddComponent<RayCaster>();
    Engine::RunFrames(150, 0.02f);
    std::vector<Vector3> out;
    for (auto* b : balls) {
        out.push_back(b->transform()->position());
        const Quaternion q = b->transform()->rotation();
        out.push_back({q.x, q.y, q.z});
    }
    return out;
}

// Before a step the world may leave a moved ball's broadphase box to the step's own update; a query
// cannot wait and updates every box at once. Either way the step must come out the same, to the bit.
TEST_F(BodyTest, CodeMovesBeforeAStepSimulateAlikeWithOrWithoutAQueryBetween) {
    const auto withoutQueries = SettleRewrittenBalls(false);
    const auto withQueries = SettleRewrittenBalls(true);
    ASSERT_EQ(withoutQueries.size(), withQueries.size());
    // Compares bytes and not values: a float comparison would take 0 and -0 for equal and so miss
    // a difference in the bits.
    for (size_t i = 0; i < withQueries.size(); ++i)
        EXPECT_TRUE(std::memcmp(&withoutQueries[i], &withQueries[i], sizeof(Vector3)) == 0) << "at " << i;
    // With two entries per ball, the last but one is the position of the last ball, which started
    // 24.4 above the level. This makes sure that the runs really simulated a fall.
    EXPECT_LT(withQueries[withQueries.size() - 2].y, 10.0f);  // even the top ball came down into the pile
}

TEST_F(BodyTest, TemplatesSetFieldsByName) {
    // Must come before AddComponentByName, which finds the component types by their registered
    // names.
    RegisterPhysicsComponents();
    GameObject* ball = GameObject::Create("ball");
    Json values = Json::parse(R"({"mass": 3, "isKinematic": true, "useGravity": false, "constraints": 8,
                                  "radius": 0.41, "center": [0, 1, 0], "isTrigger": true,
                                  "friction": 0.2, "bounciness": 0.7})");
    auto* body = static_cast<Rigidbody*>(ball->AddComponentByName("Rigidbody"));
    auto* sphere = static_cast<SphereCollider*>(ball->AddComponentByName("SphereCollider"));
    ASSERT_TRUE(body && sphere);
    // Both components load from the same object, each taking the keys it knows; the constraints
    // value 8 must come out as FreezePositionZ.
    Fields fields(values, "ball", nullptr);
    body->LoadFields(fields);
    sphere->LoadFields(fields);
    EXPECT_EQ(body->mass(), 3);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionZ);
    EXPECT_FLOAT_EQ(sphere->radius(), 0.41f);
    EXPECT_EQ(sphere->center(), (Vector3{0, 1, 0}));
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_FLOAT_EQ(sphere->material().friction, 0.2f);
    EXPECT_FLOAT_EQ(sphere->material().bounciness, 0.7f);

    // Loading follows the same rules as the setters: values out of range are refused and the ones
    // loaded before stay.
    Json bad = Json::parse(R"({"mass": -1, "radius": 0})");
    Fields badFields(bad, "ball", nullptr);
    body->LoadFields(badFields);
    sphere->LoadFields(badFields);
    EXPECT_EQ(body->mass(), 3);
    EXPECT_FLOAT_EQ(sphere->radius(), 0.41f);
}

TEST_F(BodyTest, BodiesSurviveAShutdownAndANewWorld) {
    GameObject* ball = Ball("ball", {0, 3, 0});
    Step(5);
    Engine::Shutdown();  // objects go first, then the world
    Floor();
    // The old pointer is dead after the shutdown, so it is given a new ball before it is used
    // again.
    ball = Ball("again", {0, 0.6f, 0});
    Step(60);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
}

}  // namespace
