// Flat-mode frames on the real flat scene (input, level, balls and their contact reports, Box2D,
// effects, headless rendering) with a pile of balls on the field, against a bare Box2D world holding
// the same bodies in the same state, stepped in the same run.
//
// Each frame is one fixed step long (0.02 s), so the ratio reads as what one flat frame costs per
// step of the physics it carries. "Falling" measures the pile dropping from its rows and settling;
// "Resting" the same pile five seconds later. Equal balls that the settling brings together merge,
// as in play: "balls_after" counts what is left.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <filesystem>

#include "FramesAgainstBare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "game/flat/Level.h"
#include "shared/FlatScene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// The scene's solid colliders as they stand now, with the engine's step settings: static boxes stay
// boxes, every simulated ball a circle with its body's mass, damping and motion. The ball in hand is
// not simulated and stays out.
bool CopyScene(benchmark::State& state, b2World& bare) {
    return bench::CopySolidColliders<Collider2D>(
        state, [&](GameObject& object, Collider2D& c, const Collider2D::ShapeDesc& d) {
            Rigidbody2D* rb = c.attachedRigidbody();
            if (rb && !rb->simulated()) return true;
            b2BodyDef def;
            Vector2 at = Vector2(object.transform()->position()) + d.offset;
            def.position.Set(at.x, at.y);
            b2FixtureDef fixture;
            fixture.friction = c.material().friction;
            fixture.restitution = c.material().bounciness;
            if (!rb && d.shape == Collider2D::Shape::Box) {
                b2Body* wall = bare.CreateBody(&def);
                b2PolygonShape box;
                box.SetAsBox(d.halfExtents.x, d.halfExtents.y);
                fixture.shape = &box;
                wall->CreateFixture(&fixture);
                return true;
            }
            if (!rb || d.shape != Collider2D::Shape::Circle) return false;
            def.type = b2_dynamicBody;
            def.linearVelocity.Set(rb->velocity().x, rb->velocity().y);
            def.linearDamping = rb->drag();
            def.angularDamping = rb->angularDrag();
            def.fixedRotation = rb->constraints() & RigidbodyConstraints2D::FreezeRotation;
            b2Body* ball = bare.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = d.radius;
            fixture.shape = &circle;
            fixture.density = rb->mass() / (b2_pi * d.radius * d.radius);
            ball->CreateFixture(&fixture);
            return true;
        });
}

void BM_FlatFrame(benchmark::State& state, int settleFrames, int frames) {
    const int count = static_cast<int>(state.range(0));
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench-flat" / std::to_string(count);
    bench::FramesAgainstBare timing(kDt, frames);
    size_t ballsAtStart = 0, ballsAtEnd = 0;
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        if (!bench::StartFresh(
                state, dataDir, [count] { flat::SaveField(flat::Pile(count)); }, [] { return flat::StartFlat(1); }))
            break;
        for (int i = 0; i < settleFrames; ++i) Engine::Frame(kDt);

        Vector2 g = Physics2D::gravity();
        b2World bare(b2Vec2(g.x, g.y));
        if (!CopyScene(state, bare)) break;
        ballsAtStart = Level::Instance->FieldBalls().size();

        timing.Time(
            state, [&] { ballsAtEnd = Level::Instance->FieldBalls().size(); }, [&](float dt) { bare.Step(dt, 8, 3); });
        Engine::Shutdown();
    }
    Engine::Shutdown();
    std::filesystem::remove_all(dataDir);
    timing.Report(state, ballsAtStart, ballsAtEnd);
}

BENCHMARK_CAPTURE(BM_FlatFrame, Falling, 0, 150)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlatFrame, Resting, 250, 100)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
