// The game's own scene in a 540 x 960 window: frames per second with the play field filling up.
// Balls from the ball template rest in rows on the barrier, numbered as the game numbers them.
// Under a virtual display the GPU is Mesa's llvmpipe on the CPU.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "boot/ComponentTypes.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"

using namespace engine;

namespace {

void BM_GameSceneInWindow(benchmark::State& state) {
    Engine::Shutdown();
    // A fresh save folder: no field from an earlier run, and the player's own saves untouched.
    const auto data = std::filesystem::path(DM_TEST_TMP) / "bench" / "window";
    std::filesystem::remove_all(data);
    Application::SetPersistentDataPath(data);
    static const bool registered = (RegisterAllComponents(), true);
    (void)registered;
    WindowOptions options;
    options.vsync = false;
    options.allowOffscreen = true;
    if (!Engine::System<RenderSystem>().OpenWindow(options) || !SceneManager::LoadScene("Main") ||
        !Level3d::Instance) {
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
        if (auto* prop = ball ? ball->GetComponent<PropParam3d>() : nullptr)
            prop->UpdateValue(2LL << (i % 10), false);
    }
    Engine::RunFrames(30);  // let the rows settle
    auto& render = Engine::System<RenderSystem>();
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = render.lastFrame().drawCalls;
    state.counters["balls"] = balls;
    state.counters["width"] = Screen::width();
    state.counters["height"] = Screen::height();
    Engine::Shutdown();
}
BENCHMARK(BM_GameSceneInWindow)->Arg(0)->Arg(24)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
