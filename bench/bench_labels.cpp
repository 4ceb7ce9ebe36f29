// The number label of a new value: drawing it on the CPU (its text and outline), as a merge to a
// value no ball had before needs it; and the whole frame of the real play scene in which a merge
// first shows such a value, headless and in a window (under a virtual display the GPU is Mesa's
// llvmpipe on the CPU; without a display the window rows skip).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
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

// Two balls of half the value touching on the floor of a fresh game; they merge on their own. The
// time is that of the frame that first shows the merged value; `worst_frame_ms` is the longest
// frame from the first after the scene started to half a second after that one.
void MergeFrame(benchmark::State& state, bool window) {
    const int64_t value = kNewValues[state.range(0)];
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench" / "merge-frame";
    Log::SetConsoleLevel(LogLevel::Error);
    constexpr float kDt = 1.0f / 60.0f;
    double worst = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        play::FreshProcess(dataDir);
        WindowOptions options;
        options.vsync = false;
        options.allowOffscreen = true;
        if (window && !Engine::System<RenderSystem>().OpenWindow(options)) {
            state.SkipWithError("no OpenGL 3.3 window");
            break;
        }
        const float r = play::Radius(value / 2) - 0.01f;
        play::SaveField(
            {play::Ball(value / 2, -r, play::FloorY(value / 2)), play::Ball(value / 2, r, play::FloorY(value / 2))});
        if (!play::StartGame(1)) {
            state.SkipWithError("the play scene did not start");
            break;
        }
        double mergeFrame = -1;
        for (int frame = 0, after = -1; frame < 600 && after < 30; ++frame, after += after >= 0) {
            const auto start = std::chrono::steady_clock::now();
            Engine::Frame(kDt);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, seconds);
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
