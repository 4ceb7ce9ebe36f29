// The game's own scene in a 540 x 960 window: frames per second with the play field filling up.
// Balls from the ball template rest in rows on the barrier, numbered as the game numbers them; merges
// stay off so every frame measured shows the same scene.
// Under a virtual display the GPU is Mesa's llvmpipe on the CPU.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

void BM_GameSceneInWindow(benchmark::State& state) {
    // A fresh save folder and fresh managers: no field or listener from an earlier run, and the
    // player's own saves untouched.
    const auto data = std::filesystem::path(DM_TEST_TMP) / "bench" / "window";
    std::filesystem::remove_all(data);
    play::FreshProcess(data);
    WindowOptions options;
    options.vsync = false;
    options.allowOffscreen = true;
    if (!Engine::System<RenderSystem>().OpenWindow(options) || !SceneManager::LoadScene("Main") || !Level3d::Instance) {
        state.SkipWithError("no OpenGL 3.3 window or no play scene");
        Engine::Shutdown();
        return;
    }
    Engine::RunFrames(2);
    auto prefab = Resources::LoadPrefab("Model/ballBase");
    const int balls = static_cast<int>(state.range(0));
    for (int i = 0; i < balls; ++i) {
        Vector3 at{-6 + (i % 12) * 1.1f, -9 + (i / 12) * 1.1f, 0};
        GameObject* ball = Instantiate(*prefab, at, Quaternion::identity(), Level3d::Instance->transform());
        if (auto* prop = ball ? ball->GetComponent<PropParam3d>() : nullptr) prop->UpdateValue(2LL << (i % 10), false);
    }
    // A steady state: no merges (whose flights and effects come and go) and no lost round.
    Level3d::Instance->canMerge = false;
    Level3d::Instance->alreadyDead = true;
    Engine::RunFrames(30);  // let the rows settle
    auto& render = Engine::System<RenderSystem>();
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = render.lastFrame().drawCalls;
    state.counters["balls"] = balls;
    state.counters["width"] = Screen::width();
    state.counters["height"] = Screen::height();
    Engine::Shutdown();
}
BENCHMARK(BM_GameSceneInWindow)
    ->Arg(0)
    ->Arg(24)
    ->Arg(60)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
