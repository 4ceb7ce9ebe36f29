// The rubber wobble: its springs, its settings, the mesh it draws, its pool, and how a ball drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/RubberEffect.h"
#include "engine/core/DebugStats.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameWorker.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "tests/play/PlayFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Vector3;

namespace {

using Spring = RubberEffect::VertexRubber;

constexpr float Step60 = 20.0f / 60.0f;  // the spring step of one 60 Hz frame

TEST(RubberSpring, AJellySpringJumpedAwayIsHeldAtMaxLagThenSwingsBackAndRests) {
    Spring s;
    s.Init({0, 0, 0});
    EXPECT_TRUE(s.sleeping);
    s.sleeping = false;
    Vector3 rest{0, 2, 0};
    s.update(rest, Step60, 1, 0.45f, 0.95f);
    float firstVel = 0.45f * 1.1f * Step60 * 0.95f;
    EXPECT_NEAR(s.pos.y, 2 - 1.1f + firstVel, 1e-5f) << "pulled to 1.1 behind, then one step on";
    EXPECT_NEAR(s.pos.x, 0, 1e-6f);
    bool overshot = false;
    int steps = 0;
    for (; !s.sleeping && steps < 2000; ++steps) {
        s.update(rest, Step60, 1, 0.45f, 0.95f);
        overshot |= s.pos.y > rest.y;
    }
    EXPECT_TRUE(overshot) << "damping 0.95 lets it swing past the rest position";
    EXPECT_TRUE(s.sleeping);
    EXPECT_EQ(s.pos.y, rest.y) << "a spring that rests sits exactly on its rest position";
    Vector3 asleep = s.pos;
    s.update({5, 5, 5}, Step60, 1, 0.45f, 0.95f);
    EXPECT_EQ(s.pos.x, asleep.x) << "a sleeping spring does not move";
}

TEST(RubberSettings, PresetsApplyAndOutOfRangeValuesAreClamped) {
    struct Case {
        RubberEffect::RubberType preset;
        float intensity, damping, mass, stiffness;  // set before checkPreset
        float wantIntensity, wantDamping, wantMass, wantStiffness;
    };
    using T = RubberEffect::RubberType;
    const Case cases[] = {
        {T::Custom, 150, 0.7f, 1, 0.2f, 100, 0.7f, 1, 0.2f},
        {T::Custom, -3, 0.7f, 1, -1, 0, 0.7f, 1, 0},
        {T::Custom, 1, 0.7f, 0, 0.2f, 1, 0.7f, RubberEffect::MinMass, 0.2f},
        {T::HardRubber, 7, 0.1f, 0.1f, 9, 0.5f, 0.9f, 8, 0.5f},
        {T::SoftLatex, 1, 0.7f, 1, 0.2f, 1, 0.25f, 0.9f, 0.1f},
    };
    for (const Case& c : cases) {
        RubberEffect e;
        e.m_Presets = c.preset;
        e.effectIntensity = c.intensity;
        e.m_Damping = c.damping;
        e.m_Mass = c.mass;
        e.m_Stiffness = c.stiffness;
        e.checkPreset();
        SCOPED_TRACE(static_cast<int>(c.preset));
        EXPECT_FLOAT_EQ(e.effectIntensity, c.wantIntensity);
        EXPECT_FLOAT_EQ(e.m_Damping, c.wantDamping);
        EXPECT_FLOAT_EQ(e.m_Mass, c.wantMass);
        EXPECT_FLOAT_EQ(e.m_Stiffness, c.wantStiffness);
    }
    Spring limp;
    limp.Init({0, 0, 0});
    limp.sleeping = false;
    limp.update({0.5f, 0, 0}, Step60, 1, 0, 0.7f);
    EXPECT_TRUE(limp.sleeping) << "without stiffness a woken spring rests at its first step";
    EXPECT_EQ(limp.pos.x, 0.5f);
}

class RubberMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Pool().clear();
    }
    void TearDown() override { Engine::Shutdown(); }

    static std::vector<RubberEffect::CacheDestoryObject>& Pool() {
        return RubberEffect::destoryCaches(engine::Mesh::Primitive("sphere")->id());
    }
    // A unit sphere with the effect, started.
    RubberEffect* MakeSphere(RubberEffect::RubberType preset, float intensity = 1) {
        GameObject* object = GameObject::Create("Jelly");
        object->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Primitive("sphere"));
        object->AddComponent<engine::MeshRenderer>();
        auto* effect = object->AddComponent<RubberEffect>();
        effect->m_Presets = preset;
        effect->effectIntensity = intensity;
        Engine::RunFrames(1);
        return effect;
    }
    static const std::vector<Vector3>& Rest() { return engine::Mesh::Primitive("sphere")->vertices(); }
    // The vertices as drawn: the shared mesh plus the offsets the filter draws with.
    static std::vector<Vector3> Drawn(const RubberEffect* e) {
        std::vector<Vector3> drawn = Rest();
        const auto& deformation = e->GetComponent<engine::MeshFilter>()->deformation();
        if (!deformation) return drawn;
        const auto& offsets = deformation->offsets();
        for (size_t i = 0; i < drawn.size(); ++i) drawn[i] = drawn[i] + offsets[i];
        return drawn;
    }
    static int Extreme(bool top) {
        const auto& v = Rest();
        int best = 0;
        for (int i = 1; i < static_cast<int>(v.size()); ++i)
            if (top ? v[i].y > v[best].y : v[i].y < v[best].y) best = i;
        return best;
    }
    static std::optional<Spring> SpringOf(const RubberEffect* e, int vertex) {
        for (size_t i = 0; i < e->awakeSpringCount(); ++i)
            if (e->spring(i).indexId == vertex) return e->spring(i);
        return std::nullopt;
    }
    // Moves the object and lets one frame of wobble run.
    static void Jolt(RubberEffect* e, Vector3 by) {
        e->transform()->SetPosition(e->transform()->position() + by);
        e->WakeUp();
        Engine::RunFrames(1);
    }
};

TEST_F(RubberMeshTest, TheBottomStaysAndTheTopFollowsItsSpringByTheIntensity) {
    struct Case {
        RubberEffect::RubberType preset;
        float intensity, blend;
    };
    using T = RubberEffect::RubberType;
    for (Case c : {Case{T::Custom, 1, 1}, Case{T::Custom, 3, 1}, Case{T::HardRubber, 1, 0.5f}}) {
        SCOPED_TRACE(c.blend);
        RubberEffect* e = MakeSphere(c.preset, c.intensity);
        auto* filter = e->GetComponent<engine::MeshFilter>();
        Jolt(e, {0, 0.6f, 0});
        ASSERT_TRUE(e->deformation());
        EXPECT_EQ(filter->sharedMesh(), engine::Mesh::Primitive("sphere")) << "the mesh stays shared";
        EXPECT_EQ(filter->deformation(), e->deformation());
        const auto drawn = Drawn(e);
        int bottom = Extreme(false), top = Extreme(true);
        EXPECT_EQ(drawn[bottom].y, Rest()[bottom].y);
        const std::optional<Spring> spring = SpringOf(e, top);
        ASSERT_TRUE(spring);
        Vector3 springLocal = spring->pos - e->transform()->position();
        Vector3 expected = Rest()[top] + (springLocal - Rest()[top]) * c.blend;
        EXPECT_NEAR(drawn[top].y, expected.y, 1e-5f);
        EXPECT_LT(drawn[top].y, Rest()[top].y - 0.1f) << "the top lags behind the upward move";
        engine::DestroyImmediate(e->gameObject());
    }
}

TEST_F(RubberMeshTest, SpringsWhoseSwingCannotShowRestAtOnceAndTheRestKeepMoving) {
    // A small jolt: the top lags visibly, while near the bottom the height weight makes the same
    // lag too small to see.
    RubberEffect* e = MakeSphere(RubberEffect::RubberType::Custom, 1);
    Jolt(e, {0, 0.1f, 0});
    ASSERT_TRUE(e->deformation());
    const auto& rest = Rest();
    const float bottom = rest[Extreme(false)].y, height = rest[Extreme(true)].y - bottom;
    const auto drawn = Drawn(e);
    int low = 0, high = 0;
    for (int k = 0; k < static_cast<int>(rest.size()); ++k) {
        const float weight = (rest[k].y - bottom) / height;
        if (weight < 0.03f) {
            ++low;
            EXPECT_FALSE(SpringOf(e, k)) << "vertex " << k << " shows less than the limit";
            EXPECT_EQ(drawn[k], rest[k]);
        } else if (weight > 0.2f) {
            ++high;
            EXPECT_TRUE(SpringOf(e, k)) << "vertex " << k << " still shows its lag";
        }
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}

TEST_F(RubberMeshTest, SpringsThatKeepMovingWhileOthersRestStepAsALoneSpringDoes) {
    // The mesh steps its springs several at a time and drops the resting ones as it goes: every one
    // still moving must stay in vertex order and carry on from its own state.
    RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly, 1);
    // A turn as well as a move, so that every spring lags and swings in its own way.
    e->transform()->SetRotation(engine::Quaternion::AngleAxis(70, {0, 0, 1}));
    Jolt(e, {0.3f, 0.5f, 0});
    std::vector<std::optional<Spring>> alone(Rest().size());
    for (size_t i = 0; i < e->awakeSpringCount(); ++i) alone[e->spring(i).indexId] = e->spring(i);
    bool someRested = false;
    for (int frame = 0; frame < 40 && e->awakeSpringCount() > 0; ++frame) {
        const size_t before = e->awakeSpringCount();
        Engine::RunFrames(1);
        someRested |= e->awakeSpringCount() < before;
        const Vector3 at = e->transform()->position();
        const engine::Quaternion turn = e->transform()->rotation();
        for (auto& spring : alone)
            if (spring)
                spring->update(at + turn * Rest()[spring->indexId], Step60, e->m_Mass, e->m_Stiffness, e->m_Damping);
        int previous = -1;
        for (size_t i = 0; i < e->awakeSpringCount(); ++i) {
            const Spring moving = e->spring(i);
            ASSERT_GT(int(moving.indexId), previous) << "frame " << frame;
            previous = moving.indexId;
            ASSERT_TRUE(alone[moving.indexId]) << "vertex " << moving.indexId << " was never woken";
            const Spring& lone = *alone[moving.indexId];
            ASSERT_FALSE(lone.sleeping) << "vertex " << moving.indexId;
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(moving.pos[c], lone.pos[c], 1e-5f) << "vertex " << moving.indexId << " frame " << frame;
                ASSERT_NEAR(moving.vel[c], lone.vel[c], 1e-5f) << "vertex " << moving.indexId << " frame " << frame;
            }
        }
    }
    EXPECT_TRUE(someRested) << "the jolt should let some springs rest while others move";
}

// Every moving spring and every offset, frame by frame, from a wobble that takes every path of the
// step: runs of neighbours and gaps left by a partial hit, springs that lag too far, springs coming
// to rest one by one, and a tail shorter than a vector. Which springs move is kept as it is; their
// positions, velocities and the offsets as floats.
struct Recorded {
    std::vector<size_t> moving;  // per frame its count, then each spring's vertex
    std::vector<float> values;
};

TEST_F(RubberMeshTest, EveryWidthOfTheStepMovesTheSpringsAsTheFourWideStep) {
    using Width = RubberEffect::StepWidth;
    struct Widest {
        ~Widest() { RubberEffect::UseStep(Width::EightFused); }
    } widestAfter;
    auto record = [this](Width width) {
        Engine::Shutdown();
        Pool().clear();
        Recorded out;
        if (RubberEffect::UseStep(width) != width) return out;
        RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly, 1.5f);
        e->transform()->SetRotation(engine::Quaternion::AngleAxis(35, {1, 0, 1}));
        e->transform()->SetPosition({0.2f, 0.9f, -0.4f});
        e->WakeUpAt({0.5f, 0.9f, -0.4f}, 1.5f);
        auto put = [&out](const Vector3& v) { out.values.insert(out.values.end(), {v.x, v.y, v.z}); };
        for (int frame = 0; frame < 90; ++frame) {
            if (frame == 20) Jolt(e, {0, 2.5f, 0});
            else Engine::RunFrames(1);
            out.moving.push_back(e->awakeSpringCount());
            for (size_t i = 0; i < e->awakeSpringCount(); ++i) {
                const Spring s = e->spring(i);
                out.moving.push_back(s.indexId);
                put(s.pos), put(s.vel);
            }
            if (e->deformation())
                for (const Vector3& offset : e->deformation()->offsets()) put(offset);
        }
        return out;
    };
    const Recorded four = record(Width::Four);
    ASSERT_FALSE(four.values.empty());
    // The eight-wide step computes exactly what the four-wide one does.
    const Recorded eight = record(Width::Eight);
    if (!eight.values.empty()) {
        EXPECT_EQ(four.moving, eight.moving);
        ASSERT_EQ(four.values.size(), eight.values.size());
        const auto part =
            std::mismatch(four.values.begin(), four.values.end(), eight.values.begin(),
                          [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); });
        EXPECT_TRUE(part.first == four.values.end())
            << "the two widths part at float " << part.first - four.values.begin();
    }
    // Fused, each product and sum is rounded once instead of twice. The springs are damped, so
    // those roundings do not grow: positions of a few units stay within a few dozen of their last
    // places, and offsets far within what could show. Here no spring sits on the edge of coming to
    // rest, so the same springs move.
    const Recorded fused = record(Width::EightFused);
    if (fused.values.empty()) GTEST_SKIP() << "this CPU has no AVX2 with FMA";
    EXPECT_EQ(four.moving, fused.moving);
    ASSERT_EQ(four.values.size(), fused.values.size());
    float largest = 0;
    for (size_t i = 0; i < four.values.size(); ++i)
        largest = std::max(largest, std::fabs(four.values[i] - fused.values[i]));
    EXPECT_LT(largest, 1e-5f);
    EXPECT_GT(largest, 0) << "fused, some rounding differs";
}

TEST_F(RubberMeshTest, SpringsWokenAfterTheMeshChangedStartOnItsNewShape) {
    // An effect keeps its mesh's rest shape at hand; a mesh edited in place must not leave it stale.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(Rest());
    mesh->SetTriangles(engine::Mesh::Primitive("sphere")->triangles());
    GameObject* object = GameObject::Create("Jelly");
    object->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    object->AddComponent<engine::MeshRenderer>();
    auto* e = object->AddComponent<RubberEffect>();
    e->m_Presets = RubberEffect::RubberType::Jelly;
    Engine::RunFrames(1);
    e->WakeUp();
    Engine::RunFrames(1);  // woken in place, every spring rests at once
    ASSERT_EQ(e->awakeSpringCount(), 0u);
    mesh->EditVertices([](std::vector<Vector3>& vertices) {
        for (Vector3& v : vertices) v = v * 2;
    });
    e->WakeUp();
    const int top = Extreme(true);
    const std::optional<Spring> spring = SpringOf(e, top);
    ASSERT_TRUE(spring);
    EXPECT_NEAR(spring->pos.y, 2 * Rest()[top].y, 1e-6f);
}

TEST_F(RubberMeshTest, AStillObjectComesToRestInItsRestShapeAndHoldsNothing) {
    RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly);
    EXPECT_TRUE(e->sleeping()) << "created asleep";
    EXPECT_FALSE(e->deformation()) << "a resting effect holds no working data";
    Jolt(e, {1.5f, 0, 0});
    EXPECT_FALSE(e->sleeping());
    EXPECT_GE(e->awakeSpringCount(), Rest().size() * 9 / 10) << "all but the few at the bottom, where nothing shows";
    for (int frame = 0; frame < 600 && !e->sleeping(); ++frame) Engine::RunFrames(1);
    ASSERT_TRUE(e->sleeping());
    EXPECT_EQ(Drawn(e), Rest());
    EXPECT_FALSE(e->deformation());
    EXPECT_FALSE(e->GetComponent<engine::MeshFilter>()->deformation());
    EXPECT_EQ(e->awakeSpringCount(), 0u);
    EXPECT_EQ(Pool().size(), 1u) << "its working data waits for the next effect that wakes";
}

TEST_F(RubberMeshTest, SleepingSetFromOutsideFreezesTheCurrentShape) {
    RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly);
    Jolt(e, {0, 1, 0});
    auto frozen = Drawn(e);
    ASSERT_NE(frozen, Rest());
    unsigned version = e->deformation()->version();
    e->Sleep();
    e->transform()->SetPosition({3, 3, 0});
    Engine::RunFrames(5);
    EXPECT_EQ(Drawn(e), frozen);
    EXPECT_EQ(e->deformation()->version(), version) << "a sleeping effect does no work";
    e->WakeUp();
    Engine::RunFrames(1);
    EXPECT_NE(Drawn(e), frozen);
}

TEST_F(RubberMeshTest, WokenSpringsStartWhereTheObjectLastRested) {
    // The landing wobble: the springs slept up where the ball hung, so the top lags after the fall.
    RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly);
    e->transform()->SetPosition({0, -5, 0});
    Engine::RunFrames(3);
    EXPECT_EQ(Drawn(e), Rest()) << "asleep while it falls";
    e->WakeUp();
    Engine::RunFrames(1);
    const int top = Extreme(true);
    EXPECT_GT(Drawn(e)[top].y, Rest()[top].y + 0.5f) << "the top is held up to a lag behind";
}

// Destroys an object from its LateUpdate, after the effects made before it queued their step.
class LateDestroyer : public engine::Component {
public:
    GameObject* target = nullptr;
    void LateUpdate() override {
        if (target) engine::DestroyImmediate(target);
        target = nullptr;
    }
};

TEST_F(RubberMeshTest, AnEffectDestroyedWhileItsStepWaitsIsLeftOutAndTheOthersStep) {
    RubberEffect* gone = MakeSphere(RubberEffect::RubberType::Jelly);
    RubberEffect* kept = MakeSphere(RubberEffect::RubberType::Jelly);
    auto* destroyer = GameObject::Create("Destroyer")->AddComponent<LateDestroyer>();
    Jolt(kept, {0, 1, 0});
    const unsigned version = kept->deformation()->version();
    for (RubberEffect* e : {gone, kept}) {
        e->transform()->SetPosition(e->transform()->position() + Vector3{0, 1, 0});
        e->WakeUp();
    }
    destroyer->target = gone->gameObject();
    Engine::RunFrames(1);
    EXPECT_EQ(Pool().size(), 1u) << "the destroyed effect handed its working data back";
    EXPECT_EQ(kept->deformation()->version(), version + 1);
    const auto& times = engine::debug::LastFrameTimes();
    EXPECT_TRUE(std::any_of(times.begin(), times.end(), [](const auto& t) { return std::string(t.first) == "rubber"; }))
        << "the debug figures still show the wobble's time";
}

TEST_F(RubberMeshTest, ALaterEffectOnTheSameMeshReusesTheWorkingDataInItsRestShape) {
    RubberEffect* first = MakeSphere(RubberEffect::RubberType::Jelly);
    Jolt(first, {0, 1, 0});
    auto working = first->deformation();
    ASSERT_NE(Drawn(first), Rest());
    engine::DestroyImmediate(first->gameObject());

    RubberEffect* second = MakeSphere(RubberEffect::RubberType::Jelly);
    EXPECT_TRUE(second->sleeping());
    EXPECT_EQ(Drawn(second), Rest());
    RubberEffect* third = MakeSphere(RubberEffect::RubberType::Jelly);
    // Its springs start at rest where the new object is, so waking it in place does not jolt it.
    second->WakeUp();
    EXPECT_EQ(second->deformation(), working);
    third->WakeUp();
    EXPECT_NE(third->deformation(), working) << "an entry serves one effect at a time";
    Engine::RunFrames(1);
    EXPECT_EQ(Drawn(second), Rest());

    // However many wobbled at once, the pool keeps only a few spare.
    std::vector<RubberEffect*> many;
    for (size_t i = 0; i < 3 * RubberEffect::SparePerMesh; ++i)
        many.push_back(MakeSphere(RubberEffect::RubberType::Jelly));
    for (RubberEffect* e : many) e->WakeUp();
    for (RubberEffect* e : many) engine::DestroyImmediate(e->gameObject());
    EXPECT_EQ(Pool().size(), RubberEffect::SparePerMesh);
}

TEST_F(RubberMeshTest, AHitWakesTheSpringsItReachesAndATouchWakesNone) {
    struct Case {
        float speed;
        size_t minAwake, maxAwake;
    };
    const size_t all = Rest().size();
    const Vector3 side{0.5f, 0, 0};  // the contact, on the sphere's right
    for (Case c : {Case{0.5f, 0, 0}, Case{RubberEffect::TouchSpeed * 1.2f, 1, all - 1},
                   Case{RubberEffect::FullWakeSpeed, all, all}}) {
        SCOPED_TRACE(c.speed);
        RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly);
        e->WakeUpAt(side, c.speed);
        EXPECT_GE(e->awakeSpringCount(), c.minAwake);
        EXPECT_LE(e->awakeSpringCount(), c.maxAwake);
        EXPECT_EQ(e->sleeping(), c.maxAwake == 0);
        const float reach = 1.0f * c.speed / RubberEffect::FullWakeSpeed;  // the sphere is 1 high
        if (c.minAwake > 0 && c.maxAwake < all) {
            // Exactly those it reaches, wherever they sit among the mesh's vertices.
            std::vector<bool> awake(all);
            for (size_t i = 0; i < e->awakeSpringCount(); ++i) awake[e->spring(i).indexId] = true;
            for (size_t k = 0; k < all; ++k) {
                const float distance = (Rest()[k] - side).magnitude();
                if (std::fabs(distance - reach) > 1e-4f) {
                    EXPECT_EQ(awake[k], distance < reach) << "vertex " << k;
                }
            }
        }
        // Waking more later keeps the springs already moving, in vertex order.
        e->WakeUp();
        ASSERT_EQ(e->awakeSpringCount(), all);
        for (size_t k = 0; k < all; ++k) EXPECT_EQ(e->spring(k).indexId, k);
        engine::DestroyImmediate(e->gameObject());
    }
}

TEST_F(RubberMeshTest, ASwitchedOffEffectTakesNoSpringsWhenHit) {
    RubberEffect* e = MakeSphere(RubberEffect::RubberType::Jelly);
    e->SetEnabled(false);
    e->WakeUpAt({0.5f, 0, 0}, 3 * RubberEffect::FullWakeSpeed);
    e->WakeUp();
    EXPECT_EQ(e->awakeSpringCount(), 0u);
    EXPECT_FALSE(e->deformation());
}

TEST_F(RubberMeshTest, AnObjectWithoutAMeshLogsAndStaysOff) {
    auto* e = GameObject::Create("Bare")->AddComponent<RubberEffect>();
    Engine::RunFrames(1);
    EXPECT_TRUE(e->disableEffect);
    EXPECT_TRUE(engine::Log::Contains("RubberEffect: no mesh"));
    e->WakeUp();
    Engine::RunFrames(1);  // nothing to deform, nothing breaks
}

}  // namespace

namespace {

class BallRubberTest : public PlayTest {};

TEST_F(BallRubberTest, LandingWakesTheModelChainsFreezeItAndTheLastCutWakesIt) {
    SaveField({Ball(32, 3, -10.3f)});
    StartGame();
    PropParam3d* resting = field().at(0);
    RubberEffect* rubber = resting->Rubber();
    ASSERT_TRUE(rubber) << "the ball model carries the effect";
    Run(0.3f);
    engine::Ref<PropParam3d> dropped = hand();
    ASSERT_TRUE(dropped && dropped->Rubber());
    dropped->setCurValue(4);
    EXPECT_TRUE(dropped->Rubber()->sleeping());
    Drop(-3);
    bool woke = false;
    for (int frame = 0; frame < 240 && dropped && !woke; ++frame) {
        Engine::Frame(1.0f / 60);
        woke = dropped && !dropped->Rubber()->sleeping();
    }
    EXPECT_TRUE(woke) << "touching the floor wakes it";

    rubber->WakeUp();
    resting->setLockLv(2);
    EXPECT_TRUE(rubber->sleeping());
    resting->CutChain(1);
    EXPECT_TRUE(rubber->sleeping()) << "still chained";
    resting->CutChain(1);
    EXPECT_FALSE(rubber->sleeping());
    EXPECT_TRUE(resting->burning);
}

TEST_F(BallRubberTest, AWobbleSteppedBesideTheNextFrameDrawsWhatOneSteppedInPlaceDraws) {
    // The springs step on the frame worker while the next frame's logic and physics run; merges
    // destroy balls meanwhile. Every offset must come out as it does with the step done in place.
    auto wobble = [this](bool inPlace) {
        engine::FrameWorker::SetInPlace(inPlace);
        engine::Engine::Shutdown();
        std::filesystem::remove_all(dataDir);
        FreshProcess();
        SaveField(play::Pile(60));
        StartGame();
        level()->alreadyDead = true;
        std::vector<std::vector<Vector3>> drawn;
        for (int frame = 0; frame < 120; ++frame) {
            engine::Engine::Frame(1.0f / 60);
            if (frame % 8 != 7) continue;  // the other frames run with a step in hand
            for (PropParam3d* ball : field())
                if (RubberEffect* rubber = ball->Rubber(); rubber && rubber->deformation())
                    drawn.push_back(rubber->deformation()->offsets());
        }
        engine::FrameWorker::SetInPlace(false);
        return drawn;
    };
    const auto inPlace = wobble(true);
    const auto handedOff = wobble(false);
    ASSERT_GT(inPlace.size(), 50u) << "balls wobbled";
    EXPECT_TRUE(inPlace == handedOff);
}

TEST_F(BallRubberTest, APileThatCameToRestHoldsNoMovingSprings) {
    // Balls in a pile touch anew all the time as it settles; only real hits wobble. The pile is big
    // enough to keep shifting a little; it reaches the dead zone, so the round must not end.
    SaveField(play::Pile(120));
    StartGame();
    level()->canMerge = false;
    level()->alreadyDead = true;
    Run(10);
    size_t awake = 0, holding = 0;
    for (PropParam3d* ball : field()) {
        RubberEffect* rubber = ball->Rubber();
        ASSERT_TRUE(rubber);
        awake += rubber->sleeping() ? 0 : 1;
        holding += rubber->deformation() ? 1 : 0;
    }
    EXPECT_EQ(awake, 0u);
    EXPECT_EQ(holding, 0u);
}

}  // namespace
