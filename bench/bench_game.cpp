// Whole game frames on the real play scene (input, level logic, balls, physics, rooms, camera,
// tweens, effects, headless rendering) with a pile of balls on the field, against a bare Bullet world
// holding the same bodies in the same state, stepped in the same run.
//
// Each frame is one fixed step long (0.02 s), so the ratio reads as what one game frame costs per
// step of the physics it carries. "Falling" measures the pile dropping from loose rows and settling;
// "Resting" the same pile from eight to ten seconds after the start. Time is per game frame; CPU
// covers a whole iteration, scene set-up included. `rubber_awake` and `springs_awake` count the
// balls whose wobble still runs at the end, and their moving springs (a resting pile wants none).
// Headless frames draw nothing nobody asks for: what the headless rasteriser costs when a frame is
// drawn (a screenshot, a test's picture) is a figure of its own.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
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
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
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
        if (RubberEffect* rubber = ball->Rubber(); rubber && !rubber->sleeping()) {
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

// One whole frame of the play field drawn by the headless rasteriser at the game's screen size, over
// a resting pile: what a screenshot or a test's picture costs.
void BM_HeadlessRasterFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "raster";
    Log::SetConsoleLevel(LogLevel::Error);
    if (!bench::StartFresh(
            state, dataDir, [count] { play::SaveField(play::Pile(count)); }, [] { return play::StartGame(1); }))
        return;
    Level3d::Instance->canMerge = false;
    Level3d::Instance->alreadyDead = true;
    for (int i = 0; i < 100; ++i) Engine::Frame(kDt);
    auto& render = Engine::System<RenderSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(render.CaptureScreen());
    state.counters["balls"] = double(Level3d::Instance->FieldBalls().size());
    Engine::Shutdown();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_HeadlessRasterFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// What a ball holds: the heap in use before and after another n balls join a field of n, per ball,
// once every new ball has started and run a number of frames (its object tree, body, collider,
// effects, and its wobble while it still moves): 30 frames after the drop, or settled.
void BM_MemoryPerBall(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "memory";
    Log::SetConsoleLevel(LogLevel::Error);
    double perBall = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        play::FreshProcess(dataDir);
        play::SaveField(play::Pile(count));
        if (!play::StartGame(1)) {
            state.SkipWithError("the play scene did not start");
            break;
        }
        Level3d::Instance->canMerge = false;
        Level3d::Instance->alreadyDead = true;
        for (int i = 0; i < 30; ++i) Engine::Frame(kDt);
        auto prefab = Resources::LoadPrefab("Model/ballBase");
        // Wobble data left by balls of earlier runs would serve the new ones and hide what they hold.
        RubberEffect::destoryCaches(Mesh::Primitive("sphere")->id()).clear();
        const double before = static_cast<double>(mallinfo2().uordblks);
        for (int i = 0; i < count; ++i) {
            Vector3 at{-6 + (i % 12) * 1.1f, 2 + (i / 12) * 1.1f, 0};
            GameObject* ball = Instantiate(*prefab, at, Quaternion::identity(), Level3d::Instance->transform());
            if (auto* prop = ball ? ball->GetComponent<PropParam3d>() : nullptr)
                prop->UpdateValue(2LL << (i % 4), false);
        }
        for (int i = 0; i < frames; ++i) Engine::Frame(kDt);
        perBall = (static_cast<double>(mallinfo2().uordblks) - before) / count;
        Engine::Shutdown();
    }
    std::filesystem::remove_all(dataDir);
    state.counters["bytes_per_ball"] = perBall;
}
BENCHMARK(BM_MemoryPerBall)->Args({100, 30})->Args({100, 500})->Iterations(1)->Unit(benchmark::kMillisecond);

// Start-up: a fresh process state (no managers, no cached content) to the end of the play scene's
// first frame, headless.
void BM_StartUp(benchmark::State& state) {
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "startup";
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        const auto start = std::chrono::steady_clock::now();
        play::FreshProcess(dataDir);
        if (!SceneManager::LoadScene("Main")) {
            state.SkipWithError("the play scene did not load");
            break;
        }
        Engine::Frame(1.0f / 60.0f);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Engine::Shutdown();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartUp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
