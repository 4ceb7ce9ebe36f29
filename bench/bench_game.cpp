// Whole game frames on the real play scene (input, level logic, balls, physics, rooms, camera,
// tweens, effects, headless rendering) with a pile of balls on the field, against a bare Bullet world
// holding the same bodies in the same state, stepped in the same run.
//
// Each frame is one fixed step long (0.02 s), so the ratio reads as what one game frame costs per
// step of the physics it carries. "Falling" measures the pile dropping from loose rows and settling;
// "Resting" the same pile from eight to ten seconds after the start. Time is per game frame; CPU
// covers a whole iteration, scene set-up included. `rubber_awake` and `springs_awake` count the
// balls whose wobble still runs at the end, and their moving springs (a resting pile wants none).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BareBulletWorld.h"
#include "FramesAgainstBare.h"
#include "effects/RubberEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// The scene's solid colliders as they stand now: static boxes stay boxes, every moving ball a ball
// with its body's settings and motion. Triggers and kinematic bodies (the ball in hand) stay out.
bool CopyScene(benchmark::State& state, bench::BareBulletWorld& bare) {
    return bench::CopySolidColliders<Collider>(
        state, [&](GameObject& object, Collider& c, const Collider::ShapeDesc& d) {
            Rigidbody* rb = c.attachedRigidbody();
            if (rb && rb->isKinematic()) return true;
            Transform* t = object.transform();
            if (!rb && d.shape == Collider::Shape::Box) {
                bare.AddStaticBox(t->position() + t->rotation() * d.center, t->rotation(), d.halfExtents, c.material());
                return true;
            }
            if (!rb || d.shape != Collider::Shape::Sphere || rb->gameObject() != &object) return false;
            bench::BareBall ball;
            ball.at = rb->position();
            ball.rotation = rb->rotation();
            ball.velocity = rb->velocity();
            ball.angularVelocity = rb->angularVelocity();
            ball.radius = d.radius;
            ball.mass = rb->mass();
            ball.drag = rb->drag();
            ball.angularDrag = rb->angularDrag();
            ball.constraints = rb->constraints();
            ball.material = c.material();
            bare.AddBall(ball);
            return true;
        });
}

// Balls whose rubber effect is awake, and their awake springs: what a resting pile still pays for.
std::pair<size_t, size_t> AwakeRubber() {
    size_t effects = 0, springs = 0;
    for (PropParam3d* ball : Level3d::Instance->FieldBalls())
        if (RubberEffect* rubber = ball->Rubber(); rubber && !rubber->sleeping) {
            ++effects;
            springs += rubber->awakeSpringCount();
        }
    return {effects, springs};
}

void BM_GameFrame(benchmark::State& state, int settleFrames, int frames) {
    const int count = static_cast<int>(state.range(0));
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / std::to_string(count);
    bench::FramesAgainstBare timing(kDt, frames);
    size_t ballsAtStart = 0, ballsAtEnd = 0;
    std::pair<size_t, size_t> awake;
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        if (!bench::StartFresh(
                state, dataDir, [count] { play::SaveField(play::Pile(count)); }, [] { return play::StartGame(1); }))
            break;
        // Both worlds must hold the same balls: merges stay off, as the level has them during a magnet
        // (contacts still reach the balls). Above 100 balls the pile reaches the dead zone, and a lost
        // round would stop time.
        Level3d::Instance->canMerge = false;
        Level3d::Instance->alreadyDead = true;
        for (int i = 0; i < settleFrames; ++i) Engine::Frame(kDt);

        bench::BareBulletWorld bare(PhysicsWorld::Instance().gravity());
        if (!CopyScene(state, bare)) break;
        ballsAtStart = Level3d::Instance->FieldBalls().size();

        timing.Time(
            state,
            [&] {
                ballsAtEnd = Level3d::Instance->FieldBalls().size();
                awake = AwakeRubber();
            },
            [&](float dt) { bare.Step(dt); });
        Engine::Shutdown();
    }
    Engine::Shutdown();
    std::filesystem::remove_all(dataDir);
    timing.Report(state, ballsAtStart, ballsAtEnd);
    state.counters["rubber_awake"] = double(awake.first);
    state.counters["springs_awake"] = double(awake.second);
}

BENCHMARK_CAPTURE(BM_GameFrame, Falling, 0, 150)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrame, Resting, 400, 100)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
