// The rubber wobble over a field of 200 balls: whole frames with every effect awake and moving,
// with every effect asleep, and with no effect at all (what asleep must come close to). Then the
// wobble's share of real headless game frames: a pile of 200 falling, and a bot playing 300 drops.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "FramesAgainstBare.h"
#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "effects/RubberEffect.h"
#include "engine/core/Application.h"
#include "engine/core/DebugStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/SceneManager.h"
#include "game/Level3d.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

constexpr int kBalls = 200;

// Balls in rows like a filled field, each with the ball model's sphere and, if asked, the effect.
std::vector<GameObject*> BuildField(bool rubber) {
    auto sphere = Mesh::Primitive("sphere");
    std::vector<GameObject*> balls;
    for (int i = 0; i < kBalls; ++i) {
        auto* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({(i % 12) - 5.5f, (i / 12) * 1.0f, 0});
        ball->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
        ball->AddComponent<MeshRenderer>();
        if (rubber) ball->AddComponent<RubberEffect>()->m_Presets = RubberEffect::RubberType::Jelly;
        balls.push_back(ball);
    }
    Engine::RunFrames(1);  // starts them
    return balls;
}

// Every ball bounces a little each frame and is woken, as a pile settling after a blast.
void BM_RubberAwake(benchmark::State& state) {
    Engine::Shutdown();
    std::vector<GameObject*> balls = BuildField(true);
    int frame = 0;
    for (auto _ : state) {
        float dy = 0.05f * std::sin(frame++ * 0.7f);
        for (GameObject* ball : balls) {
            Vector3 p = ball->transform()->position();
            ball->transform()->SetPosition({p.x, p.y + dy, p.z});
            ball->GetComponent<RubberEffect>()->WakeUp();
        }
        Engine::Frame(1.0f / 60);
    }
    state.counters["balls"] = kBalls;
    state.counters["vertices"] = static_cast<double>(Mesh::Primitive("sphere")->vertexCount());
    Engine::Shutdown();
}
BENCHMARK(BM_RubberAwake)->Unit(benchmark::kMicrosecond);

// The same field at rest: every effect asleep.
void BM_RubberAsleep(benchmark::State& state) {
    Engine::Shutdown();
    std::vector<GameObject*> balls = BuildField(true);
    int awake = 0;
    for (GameObject* ball : balls) awake += ball->GetComponent<RubberEffect>()->sleeping() ? 0 : 1;
    if (awake) state.SkipWithError("effects should start asleep");
    for (auto _ : state) Engine::Frame(1.0f / 60);
    state.counters["balls"] = kBalls;
    Engine::Shutdown();
}
BENCHMARK(BM_RubberAsleep)->Unit(benchmark::kMicrosecond);

// The same field without the effect: the frame cost that asleep is compared with.
void BM_NoRubber(benchmark::State& state) {
    Engine::Shutdown();
    BuildField(false);
    for (auto _ : state) Engine::Frame(1.0f / 60);
    state.counters["balls"] = kBalls;
    Engine::Shutdown();
}
BENCHMARK(BM_NoRubber)->Unit(benchmark::kMicrosecond);

// A phase's time in the frame that just ended, as the debug figures have it.
double PhaseMs(const char* name) {
    for (const auto& [phase, ms] : debug::LastFrameTimes())
        if (std::strcmp(phase, name) == 0) return ms;
    return 0;
}

struct Share {
    double rubberMs = 0, workerMs = 0, totalMs = 0;
    double springs = 0;  // springs stepped, summed over the frames
    int frames = 0;
};

// Game frames of `dt` until `done()` or `maxFrames`: how much of their time the wobble took.
template <class Done>
void TimeShare(benchmark::State& state, float dt, int maxFrames, Done done, Share& share) {
    double iteration = 0;
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
        const uint64_t steppedBefore = RubberEffect::SpringsStepped();
        const auto start = std::chrono::steady_clock::now();
        Engine::Frame(dt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        iteration += ms;
        share.totalMs += ms;
        share.rubberMs += PhaseMs("rubber");
        share.workerMs += PhaseMs("frame worker");
        share.springs += double(RubberEffect::SpringsStepped() - steppedBefore);
        ++share.frames;
    }
    state.SetIterationTime(iteration / 1e3);
}

void ReportShare(benchmark::State& state, const Share& share) {
    state.counters["rubber_share"] = share.totalMs > 0 ? share.rubberMs / share.totalMs : 0;
    // The worker's time against the frames', as if the frame did that work itself as well.
    state.counters["worker_share"] = share.totalMs > 0 ? share.workerMs / share.totalMs : 0;
    state.counters["rubber_ms_per_frame"] = share.frames ? share.rubberMs / share.frames : 0;
    state.counters["springs_per_frame"] = share.frames ? share.springs / share.frames : 0;
    state.counters["frames"] = share.frames;
}

// The pile of 200 from loose rows falling and settling for three seconds, merges off so that every
// run is the same field (as the game-frame benchmark has it).
void BM_RubberShareFalling(benchmark::State& state) {
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "rubber-falling";
    Log::SetConsoleLevel(LogLevel::Error);
    Share share;
    for (auto _ : state) {
        if (!bench::StartFresh(
                state, dataDir, [] { play::SaveField(play::Pile(kBalls)); }, [] { return play::StartGame(1); }))
            break;
        Level3d::Instance->canMerge = false;
        Level3d::Instance->alreadyDead = true;
        TimeShare(
            state, 0.02f, 150, [] { return false; }, share);
        Engine::Shutdown();
    }
    Engine::Shutdown();
    std::filesystem::remove_all(dataDir);
    ReportShare(state, share);
}
BENCHMARK(BM_RubberShareFalling)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The smart bot plays 300 drops from a fresh start, headless at 60 frames a second, as
// `dropmerge --headless --autoplay 300` does.
void BM_RubberShareAutoplay(benchmark::State& state) {
    constexpr int kDrops = 300;
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "rubber-autoplay";
    Log::SetConsoleLevel(LogLevel::Error);
    Share share;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        play::FreshProcess(dataDir);
        Application::SetHeadless(true);
        UseGameClock(1.8e9);
        Random::InitState(7);
        Autoplay::Start(kDrops, true);
        if (!SceneManager::LoadScene("Main")) {
            state.SkipWithError("the play scene did not load");
            break;
        }
        // The bot quits after its last drop; ten minutes of play is far more than it needs.
        TimeShare(
            state, 1.0f / 60, 60 * 600, [] { return Application::quitRequested(); }, share);
        Engine::Shutdown();
    }
    std::filesystem::remove_all(dataDir);
    ReportShare(state, share);
}
BENCHMARK(BM_RubberShareAutoplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
