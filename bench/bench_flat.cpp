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

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "game/flat/Level.h"
#include "shared/FlatScene.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// The scene's solid colliders as they stand now, with the engine's step settings: static boxes stay
// boxes, every simulated ball a circle with its body's mass, damping and motion. The ball in hand is
// not simulated and stays out.
bool CopyScene(b2World& bare, std::string& error) {
    bool ok = true;
    World::ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (Collider2D* c : object.GetComponents<Collider2D>()) {
            if (!c->enabled() || c->isTrigger()) continue;
            Transform* t = object.transform();
            Collider2D::ShapeDesc d;
            if (!c->Describe(t->lossyScale(), d)) continue;
            Rigidbody2D* rb = c->attachedRigidbody();
            if (rb && !rb->simulated()) continue;
            b2BodyDef def;
            Vector2 at = Vector2(t->position()) + d.offset;
            def.position.Set(at.x, at.y);
            b2FixtureDef fixture;
            fixture.friction = c->material().friction;
            fixture.restitution = c->material().bounciness;
            if (!rb && d.shape == Collider2D::Shape::Box) {
                b2Body* wall = bare.CreateBody(&def);
                b2PolygonShape box;
                box.SetAsBox(d.halfExtents.x, d.halfExtents.y);
                fixture.shape = &box;
                wall->CreateFixture(&fixture);
            } else if (rb && d.shape == Collider2D::Shape::Circle) {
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
            } else {
                error = "no bare copy for the collider of " + object.name;
                ok = false;
            }
        }
    });
    return ok;
}

void BM_FlatFrame(benchmark::State& state, int settleFrames, int frames) {
    const int count = static_cast<int>(state.range(0));
    const auto dataDir = std::filesystem::temp_directory_path() / "dropmerge-bench-flat" / std::to_string(count);
    double gameTotal = 0, bareTotal = 0;
    size_t ballsAtStart = 0, ballsAtEnd = 0;
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        play::FreshProcess(dataDir);
        flat::SaveField(flat::Pile(count));
        if (!flat::StartFlat(1)) {
            state.SkipWithError("the flat scene did not start");
            break;
        }
        for (int i = 0; i < settleFrames; ++i) Engine::Frame(kDt);

        Vector2 g = Physics2D::gravity();
        b2World bare(b2Vec2(g.x, g.y));
        std::string error;
        if (!CopyScene(bare, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        ballsAtStart = Level::Instance->FieldBalls().size();

        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) Engine::Frame(kDt);
        double game = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ballsAtEnd = Level::Instance->FieldBalls().size();

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) bare.Step(kDt, 8, 3);
        double step = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.SetIterationTime(game / frames);
        gameTotal += game;
        bareTotal += step;
        Engine::Shutdown();
    }
    Engine::Shutdown();
    std::filesystem::remove_all(dataDir);
    const double total = double(state.iterations()) * frames;
    state.counters["frame_ms"] = gameTotal / total * 1e3;
    state.counters["bare_step_ms"] = bareTotal / total * 1e3;
    state.counters["ratio"] = gameTotal / bareTotal;
    state.counters["balls"] = double(ballsAtStart);
    state.counters["balls_after"] = double(ballsAtEnd);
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
