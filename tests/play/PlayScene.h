#pragma once
// The real play scene without a test framework: a fresh process state, a saved field, the "Main"
// scene loaded with that field restored. The end-to-end tests and the game benchmark share it.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "audio/AudioHelper.h"
#include "data/ArchiveManager.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "framework/ComponentTypes.h"
#include "framework/EventDispatcher.h"
#include "framework/IdAssginer.h"
#include "framework/InputManager.h"
#include "game/ItemData.h"
#include "game/Level3d.h"
#include "ui/UIManager.h"

namespace play {

// The top of the first room's floor; its walls stand at x = -7 and 7.
constexpr float kFloorTop = -11.1f;

// What a new process has: no managers yet, the data folder as it is on disk.
inline void FreshProcess(const std::filesystem::path& dataDir) {
    engine::Engine::Shutdown();
    EventDispatcher::Recreate();
    GameData::Recreate();
    ArchiveManager::Recreate();
    GameDataManager::Recreate();
    UIManager::Recreate();
    InputManager::Recreate();
    AudioHelper::Recreate();
    IdAssginer::Reset();
    engine::Resources::ClearCache();
    engine::Application::SetPersistentDataPath(dataDir);
    RegisterAllComponents();
}

// A saved game whose field holds these balls, as a previous run would have left it.
inline void SaveField(const std::vector<Item>& balls) {
    ItemData field;
    field.version = engine::Application::version();
    field.data = balls;
    GameData::Singleton()->Load();
    GameData::Singleton()->sceneData = field.ToJson();
    GameData::Singleton()->Save();
    GameData::Recreate();
}

// Loads the play scene and runs until the level controller has restored the field; false if the
// scene did not load or the field never came back.
inline bool StartGame(uint32_t seed) {
    engine::Random::InitState(seed);
    if (!engine::SceneManager::LoadScene("Main")) return false;
    for (int i = 0; i < 10 && !(Level3d::Instance && Level3d::Instance->isLoad); ++i)
        engine::Engine::Frame(1.0f / 60.0f);
    return Level3d::Instance && Level3d::Instance->isLoad;
}

// A ball's radius by value, as the field scales it (the scene's Config: 1 + 0.083333 per size class).
inline float Radius(int64_t value) {
    int64_t level = 0;
    for (int64_t n = value; n > 1;) {
        ++level;
        if (n <= 7) break;
        n /= 4;
    }
    return 0.5f * (1.0f + 0.083333f * static_cast<float>(level));
}

// The height at which a ball of this value rests on the first room's floor.
inline float FloorY(int64_t value) { return kFloorTop + Radius(value); }

inline Item Ball(int64_t value, float x, float y) {
    Item item;
    item.value = value;
    item.pos = {x, y, 0};
    return item;
}

// `count` balls in loose rows of ten from the first room's floor up, far enough apart for the
// largest of them (a 16). The values 2, 4, 8 and 16 tile the rows in two-by-two blocks, so no two
// neighbours start equal; they merge only where the falling pile brings equal balls together.
inline std::vector<Item> Pile(int count) {
    constexpr int kPerRow = 10;
    constexpr float kGap = 1.3f;
    static constexpr int64_t kValues[] = {2, 4, 8, 16};
    std::vector<Item> balls;
    for (int i = 0; i < count; ++i) {
        int row = i / kPerRow, column = i % kPerRow;
        float x = (column - (kPerRow - 1) * 0.5f) * kGap;
        float y = kFloorTop + kGap * (0.5f + row);
        balls.push_back(Ball(kValues[column % 2 + 2 * (row % 2)], x, y));
    }
    return balls;
}

}  // namespace play
