// What saving the field costs the frame, on the real play scene with a field of N balls and the real
// disk. "OnTheFrame" is what the level controller's save takes on the main thread (building the
// field's record, the archive and the store's text, and handing it to the writer thread); a frame at
// 60 Hz has 16.7 ms. "ToTheDisk" waits for the writer as well: the write, its sync, the rename and
// the folder's sync, which is what a frame would stall for if it saved on the main thread.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/Level3d.h"
#include "shared/PlayScene.h"

using namespace engine;

namespace {

void WithField(benchmark::State& state, bool waitForDisk) {
    const int balls = static_cast<int>(state.range(0));
    const auto dataDir = std::filesystem::path(DM_TEST_TMP) / "bench-saves" / std::to_string(balls);
    Log::SetConsoleLevel(LogLevel::Error);
    std::filesystem::remove_all(dataDir);
    play::FreshProcess(dataDir);
    play::SaveField(play::Pile(balls));
    if (!play::StartGame(1)) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    for (auto _ : state) {
        Level3d::Instance->Save(false);
        if (waitForDisk) PlayerPrefs::WaitForBackgroundSave();
    }
    PlayerPrefs::WaitForBackgroundSave();
    state.counters["bytes"] = double(std::filesystem::file_size(PlayerPrefs::FilePath()));
    Engine::Shutdown();
    std::filesystem::remove_all(dataDir);
}

void BM_FieldSave_OnTheFrame(benchmark::State& state) {
    WithField(state, false);
}
void BM_FieldSave_ToTheDisk(benchmark::State& state) {
    WithField(state, true);
}

}  // namespace

BENCHMARK(BM_FieldSave_OnTheFrame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldSave_ToTheDisk)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
