/*
 * Prepares a saved play field and runs the real scene until that field is back. The calls go in
 * order: FreshProcess sets the persistent data path, SaveField writes the balls through GameData,
 * and StartGame loads the scene. Radius, Ball and Pile only compute, so they can build the balls
 * beforehand.
 */
#include "shared/PlayScene.h"

#include "boot/ComponentTypes.h"
#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/Level3d.h"

namespace play {

void FreshProcess(const std::filesystem::path& dataDir) {
    engine::Engine::Shutdown();
    ResetGameManagers();
    engine::Resources::ClearCache();
    engine::Application::SetPersistentDataPath(dataDir);
    RegisterAllComponents();
}

void SaveField(const std::vector<Item>& balls) {
    ItemData field;
    field.version = engine::Application::version();
    field.data = balls;
    GameData::Singleton()->Load();
    GameData::Singleton()->sceneData = field.ToJson();
    GameData::Singleton()->Save();
    GameData::Recreate();
}

bool StartGame(uint32_t seed) {
    // Seeded before the scene loads, so numbers drawn during loading already follow the seed.
    engine::Random::InitState(seed);
    if (!engine::SceneManager::LoadScene("Main")) return false;
    // Ten frames are the limit, so a field that never comes back ends in false, not in an endless
    // loop.
    for (int i = 0; i < 10 && !(Level3d::Instance && Level3d::Instance->isLoad); ++i)
        engine::Engine::Frame(1.0f / 60.0f);
    return Level3d::Instance && Level3d::Instance->isLoad;
}

float Radius(int64_t value) {
    int64_t level = 0;
    // Values from 2 to 7 end the walk. For 16, level becomes 1, n becomes 4 and level ends at 2,
    // so the radius is 0.5 * 1.166666, about 0.583. Values of 1 and below keep level 0 and radius
    // 0.5.
    for (int64_t n = value; n > 1;) {
        ++level;
        if (n <= 7) break;
        n /= 4;
    }
    return 0.5f * (1.0f + 0.083333f * static_cast<float>(level));
}

Item Ball(int64_t value, float x, float y) {
    Item item;
    item.value = value;
    item.pos = {x, y, 0};
    return item;
}

std::vector<Item> Pile(int count) {
    constexpr int kPerRow = 10;
    constexpr float kGap = 1.3f;
    static constexpr int64_t kValues[] = {2, 4, 8, 16};
    std::vector<Item> balls;
    for (int i = 0; i < count; ++i) {
        int row = i / kPerRow, column = i % kPerRow;
        // Centres the ten columns on x = 0, from -4.5 * 1.3 = -5.85 to 5.85, inside the walls.
        float x = (column - (kPerRow - 1) * 0.5f) * kGap;
        float y = kFloorTop + kGap * (0.5f + row);
        balls.push_back(Ball(kValues[column % 2 + 2 * (row % 2)], x, y));
    }
    return balls;
}

}  // namespace play
