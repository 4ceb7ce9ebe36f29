// The game's own scene in a 540 x 960 window: frames per second with the play field filling up, and
// the memory a window of play holds at its peak.
// Balls from the ball template rest in rows on the barrier, numbered as the game numbers them; merges
// stay off so every frame measured shows the same scene.
// Under a virtual display the GPU is Mesa's llvmpipe on the CPU. With DM_BENCH_PICTURES=<folder> each
// run saves the scene it measures as window-<balls>.png there, to compare pictures across changes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

// The play scene in a window with `balls` balls from the ball template in rows on the barrier,
// numbered as the game numbers them; false (the run skipped) without a window or the scene.
bool OpenGameScene(benchmark::State& state, int balls) {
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
        return false;
    }
    Engine::RunFrames(2);
    auto prefab = Resources::LoadPrefab("Model/ballBase");
    for (int i = 0; i < balls; ++i) {
        Vector3 at{-6 + (i % 12) * 1.1f, -9 + (i / 12) * 1.1f, 0};
        GameObject* ball = Instantiate(*prefab, at, Quaternion::identity(), Level3d::Instance->transform());
        if (auto* prop = ball ? ball->GetComponent<PropParam3d>() : nullptr) prop->UpdateValue(2LL << (i % 10), false);
    }
    Level3d::Instance->alreadyDead = true;  // no lost round: its window would change the scene
    return true;
}

// CPU time of the calling thread: the game and the GL calls, without llvmpipe's shading threads.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Resident memory in MB from /proc/self/status: "VmRSS" now, "VmHWM" the peak.
double ResidentMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
    return 0;
}

// The peak memory of 600 frames of play in the window: 200 balls falling and merging from the
// start, the window, its GL context and llvmpipe's buffers included. Registered first, so no earlier
// run's heap is in the figure; the peak is reset to what the process holds before the window opens.
// Of the resident peak, the shared libraries' pages (Mesa's and LLVM's code above all) are shared
// with every other program that draws; the anonymous part is this process's own.
void BM_WindowPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = ResidentMb("VmRSS:");
        if (!OpenGameScene(state, 200)) return;
        double anon = ResidentMb("RssAnon:");
        for (int frame = 0; frame < 600; ++frame) {
            Engine::RunFrames(1);
            anon = std::max(anon, ResidentMb("RssAnon:"));
        }
        state.counters["peak_mb"] = ResidentMb("VmHWM:");
        state.counters["peak_anon_mb"] = anon;
        state.counters["before_mb"] = before;
        Engine::Shutdown();
    }
}
BENCHMARK(BM_WindowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameSceneInWindow(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    if (!OpenGameScene(state, balls)) return;
    // A steady state: no merges (whose flights and effects come and go).
    Level3d::Instance->canMerge = false;
    Engine::RunFrames(30);  // let the rows settle
    auto& render = Engine::System<RenderSystem>();
    if (const char* pictures = std::getenv("DM_BENCH_PICTURES"))
        render.SaveScreenshot(std::filesystem::path(pictures) / ("window-" + std::to_string(balls) + ".png"));
    const double mainBefore = ThreadCpuMs();
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    state.counters["main_cpu_ms"] = (ThreadCpuMs() - mainBefore) / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = render.lastFrame().drawCalls;
    state.counters["hudDrawCalls"] = gui::GuiSystem::Get().lastDrawCalls();
    state.counters["instances"] = render.lastFrame().instances;
    state.counters["triangles"] = render.lastFrame().triangles;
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
    ->MeasureProcessCPUTime()  // llvmpipe shades on threads of its own: the CPU column counts them too
    ->UseRealTime();

}  // namespace
