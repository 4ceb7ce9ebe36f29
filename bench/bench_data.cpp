// Player data: reading the shipped data file, and a save and load of the game state with a full field.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "boot/ComponentTypes.h"
#include "data/ArchiveManager.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "game/GameTool.h"

namespace {

// The asset is fetched once, before the loop, so the time covers loadAll on bytes already in
// memory plus creating and destroying a manager. A new manager each round keeps earlier tables out
// of the measurement.
void BM_LoadAuthoredDataFile(benchmark::State& state) {
    auto asset = engine::Resources::LoadText("Data/data");
    if (!asset) {
        state.SkipWithError("Data/data is missing: build the content target");
        return;
    }
    for (auto _ : state) {
        GameDataManager manager;
        manager.loadAll(asset->bytes);
        benchmark::DoNotOptimize(manager.t_skinContainer.getList().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(asset->bytes.size()));
}
BENCHMARK(BM_LoadAuthoredDataFile);

// A saved field of `balls` balls, the shape the level controller writes.
std::string SyntheticField(int balls) {
    std::string json = R"({"version":"1","data":[)";
    for (int i = 0; i < balls; ++i) {
        if (i) json += ",";
        // Twelve balls make a row, and values double from 2 up to 2^40 before starting over. Ball
        // 13 gets value 16384, x -4.5, y 0.8 and lock level 1; balls 0, 17, 34 and so on are coin
        // balls.
        json += R"({"value":)" + std::to_string(int64_t{2} << (i % 40)) + R"(,"pos":{"x":)" +
                std::to_string(-5.5 + (i % 12)) + R"(,"y":)" + std::to_string(0.8 * (i / 12)) +
                R"(,"z":0.0},"rot":{"x":12.5,"y":-3.25,"z":170.0},"lockLevel":)" + std::to_string(i % 4) +
                R"(,"trailIndex":-1,"burning":false,"lastValue":0,"coinBall":)" + (i % 17 ? "false" : "true") + "}";
    }
    return json + "]}";
}

void BM_GameDataSaveAndLoad(benchmark::State& state) {
    const auto dir = std::filesystem::path(DM_TEST_TMP) / "bench" / "data";
    std::filesystem::remove_all(dir);
    engine::Application::SetPersistentDataPath(dir);
    // The folder is emptied and made current before this reload, so preferences start with nothing
    // from an earlier run.
    engine::PlayerPrefs::Reload();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const std::string field = SyntheticField(static_cast<int>(state.range(0)));
    ResetGameManagers();
    // Music off: the benchmark measures the record, not the sound system.
    ArchiveManager::Singleton()->Set("audioToggle", "0");
    ArchiveManager::Singleton()->Save(GameData::Singleton()->userId);
    GameData::Singleton()->Load();
    // Unlocks and a coin count give the record some content besides the field.
    for (int id = 1; id <= 9; ++id) GameData::Singleton()->SetBallUnlock(id);
    GameData::Singleton()->SetStatisticCount(EventID::TotalCoinCount, 123456, false);
    for (auto _ : state) {
        GameData::Singleton()->sceneData = field;
        GameData::Singleton()->Save();
        // Both managers are replaced and the preferences reread before Load, otherwise it could be
        // answered from what Save left in memory. One iteration is thus a full save and a full
        // load.
        GameData::Recreate();
        ArchiveManager::Recreate();
        engine::PlayerPrefs::Reload();  // read back from disk, as a new start does
        benchmark::DoNotOptimize(GameData::Singleton()->Load());
    }
    state.counters["field_bytes"] = static_cast<double>(field.size());
    ResetGameManagers();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameDataSaveAndLoad)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FormatNumber(benchmark::State& state) {
    int64_t value = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameTool::FormatNumber(value));
        // The value runs through the powers of two from 2 to 2^62, then returns to 2, so the time
        // is an average over lengths of 1 to 19 digits. 2^61 still doubles; 2^62 does not, because
        // 2^63 would overflow int64_t.
        value = value > (int64_t{1} << 61) ? 2 : value * 2;
    }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
