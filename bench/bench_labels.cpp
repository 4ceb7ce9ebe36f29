// The number label of a new value: drawing it on the CPU (its text and outline), as a merge to a
// value no ball had before needs it; and the whole frame of the real play scene in which a merge
// first shows such a value, headless and in a window. The window rows need a display (Xvfb will
// do; its GPU is Mesa's llvmpipe on the CPU) and skip without one: SDL's offscreen driver never
// presents, so its frames leave their drawing queued and one later frame pays for all of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

// The three values of the label rows: one digit, four, and a shortened large value.
constexpr int64_t kNewValues[] = {8, 1024, 512 * 1024};

void BM_NumberLabel(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? "8" : state.range(0) == 1 ? "1024" : "512k";
    for (auto _ : state) benchmark::DoNotOptimize(Config::RasterizeLabel(text, Color::black()));
    state.SetLabel(text);
}
BENCHMARK(BM_NumberLabel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

bool Shows(int64_t value) {
    auto balls = Level3d::Instance->FieldBalls();
    return std::any_of(balls.begin(), balls.end(), [&](PropParam3d* b) { return b->curValue() == value; });
}

// A ball of half the value rests on the floor of a fresh game; half a second later, once the scene
// has drawn, another one falls onto it from just above and they merge. The time is that of the
// frame that first shows the merged value; `worst_frame_ms` is the longest frame from the second
// ball's start to half a second after that one, and `new_looks` counts the looks those frames drew
// for the first time (none, once the scene has got them ready).
void MergeFrame(benchmark::State& state, bool window) {
    const int64_t value = kNewValues[state.range(0)];
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "merge-frame";
    Log::SetConsoleLevel(LogLevel::Error);
    constexpr float kDt = 1.0f / 60.0f;
    double worst = 0;
    int newLooks = 0;  // looks those frames drew first, each a build of its shading in a window
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        play::FreshProcess(dataDir);
        WindowOptions options;
        options.vsync = false;
        if (window && !Engine::System<RenderSystem>().OpenWindow(options)) {
            state.SkipWithError("no display for an OpenGL 3.3 window");
            break;
        }
        const int64_t half = value / 2;
        play::SaveField({play::Ball(half, 0, play::FloorY(half))});
        if (!play::StartGame(1)) {
            state.SkipWithError("the play scene did not start");
            break;
        }
        for (int frame = 0; frame < 30; ++frame) Engine::Frame(kDt);
        auto prefab = Resources::LoadPrefab("Model/ballBase");
        GameObject* ball = prefab ? Instantiate(*prefab, Vector3{0, play::FloorY(half) + 3 * play::Radius(half), 0},
                                                Quaternion::identity(), Level3d::Instance->transform())
                                  : nullptr;
        if (auto* prop = ball ? ball->GetComponent<PropParam3d>() : nullptr) prop->UpdateValue(half, false);
        double mergeFrame = -1;
        for (int frame = 0, after = -1; frame < 600 && after < 30; ++frame, after += after >= 0) {
            const auto start = std::chrono::steady_clock::now();
            Engine::Frame(kDt);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, seconds);
            newLooks += Engine::System<RenderSystem>().lastFrame().newLooks;
            if (after < 0 && Shows(value)) {
                mergeFrame = seconds;
                after = 0;
            }
        }
        Engine::Shutdown();
        if (mergeFrame < 0) {
            state.SkipWithError("the two balls never merged");
            break;
        }
        state.SetIterationTime(mergeFrame);
    }
    std::filesystem::remove_all(dataDir);
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["new_looks"] = newLooks;
    state.SetLabel(GameTool::FormatNumber(value));
}

void BM_MergeFrameHeadless(benchmark::State& state) {
    MergeFrame(state, false);
}
void BM_MergeFrameInWindow(benchmark::State& state) {
    MergeFrame(state, true);
}
BENCHMARK(BM_MergeFrameHeadless)->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeFrameInWindow)->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
