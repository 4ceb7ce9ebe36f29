// What the field's saves leave on disk while the real game plays: the autosave's moments, and a game
// that ends in the middle of a room's unlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/ArchiveManager.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "game/ItemData.h"
#include "tests/play/PlayFixture.h"

namespace {

using play::FloorY;
using play::Radius;

Item OnFloor(int64_t value, float x) {
    return PlayTest::Ball(value, x, FloorY(value));
}

class SavesTest : public PlayTest {
protected:
    void SaveGame(const std::vector<Item>& balls, int64_t unlockValue) {
        SaveField(balls);
        GameData* data = GameData::Singleton();
        data->Load();
        data->setCurUnlockRoomValue(unlockValue);
        data->Save();
        GameData::Recreate();
        engine::PlayerPrefs::Reload();
    }
    // The saved game as it is on the disk now: its unlock value and its field's values, sorted.
    struct Stored {
        std::string unlockValue;
        std::vector<int64_t> values;
    };
    Stored OnDisk() const {
        engine::PlayerPrefs::WaitForBackgroundSave();
        std::ifstream in(dataDir / "prefs.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Stored stored;
        auto prefs = engine::ParseJson(text.str());
        if (!prefs || !prefs->contains("vexo_v2_allcfg_raw")) return stored;
        auto archive = ArchiveManager::Deserialize((*prefs)["vexo_v2_allcfg_raw"].get<std::string>());
        if (!archive) return stored;
        for (const auto& pair : archive->list) {
            if (pair.key == "curUnlockRoomValue") stored.unlockValue = pair.value;
            if (pair.key == "sceneData")
                for (const Item& item : ItemData::FromJson(pair.value).data) stored.values.push_back(item.value);
        }
        std::sort(stored.values.begin(), stored.values.end());
        return stored;
    }
    std::vector<int64_t> Values() const {
        std::vector<int64_t> values;
        for (PropParam3d* ball : field()) values.push_back(ball->curValue());
        std::sort(values.begin(), values.end());
        return values;
    }
    // A drop every `gap` seconds, spread over the left half: each touch keeps play active.
    void DropEvery(float gap, float seconds) {
        int n = 0;
        for (float t = 0; t < seconds; t += gap) {
            Drop(-5.0f + float(n++ % 4) * 1.5f);
            Run(gap);
        }
    }
};

}  // namespace

TEST_F(SavesTest, AGameThatEndsDuringAnUnlockOpensTheRoomOnTheNextStart) {
    struct Case {
        const char* how;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"killed", [] {}},
        {"focus lost", [] { engine::Application::NotifyFocus(false); }},
        {"quit",
         [] {
             engine::Application::NotifyFocus(false);
             engine::Application::NotifyQuit();
         }},
    };
    for (const Case& c : cases) {
        engine::PlayerPrefs::WaitForBackgroundSave();
        std::filesystem::remove_all(dataDir);
        FreshProcess();
        float r = Radius(128) - 0.01f;
        SaveGame({OnFloor(128, -r), OnFloor(128, r), OnFloor(4, 5)}, 256);
        StartGame();
        for (int frame = 0; frame < 60 && !level()->isUnlocking; ++frame) engine::Engine::Frame(1.0f / 60);
        ASSERT_TRUE(level()->isUnlocking) << c.how;
        Run(1.5f);  // the key ball is on its way to the barrier
        ASSERT_TRUE(level()->isUnlocking) << c.how;
        c.end();
        FreshProcess();

        StartGame();
        for (float t = 0; t < 8 && level()->roomsOpened == 0; t += 0.1f) Run(0.1f);
        EXPECT_EQ(level()->roomsOpened, 1) << c.how << ": the room opens on the next start";
        EXPECT_EQ(GameData::Singleton()->curUnlockRoomValue(), 512) << c.how;
        EXPECT_EQ(Values(), std::vector<int64_t>{4}) << c.how << ": the key ball is used up";
    }
}

TEST_F(SavesTest, ARoomOnceOpenedStaysOpenAfterAKill) {
    float r = Radius(128) - 0.01f;
    SaveGame({OnFloor(128, -r), OnFloor(128, r), OnFloor(4, 5)}, 256);
    StartGame();
    for (float t = 0; t < 8 && level()->roomsOpened == 0; t += 0.1f) Run(0.1f);
    ASSERT_EQ(level()->roomsOpened, 1);
    Run(0.1f);
    FreshProcess();  // killed, no save of its own
    auto stored = OnDisk();
    EXPECT_EQ(stored.unlockValue, "512");
    EXPECT_EQ(stored.values, std::vector<int64_t>{4});
}

TEST_F(SavesTest, TheFieldIsSavedAfter30SecondsOfActivePlayAndNotWhileIdle) {
    // A 1024 on the field: the small drops make no new largest value, so only the clock saves.
    SaveGame({OnFloor(1024, 5)}, 4096);
    StartGame();
    // Idle but for the first ten seconds, which count as active: a minute passes unsaved.
    Run(60);
    EXPECT_EQ(OnDisk().values, std::vector<int64_t>{1024});

    DropEvery(5, 15);
    EXPECT_EQ(OnDisk().values, std::vector<int64_t>{1024}) << "25 s of active play: not yet";
    DropEvery(5, 10);
    auto stored = OnDisk();
    EXPECT_GT(stored.values.size(), 1u) << "after 30 s of active play the dropped balls are saved";
    EXPECT_EQ(stored.values.back(), 1024);
}

TEST_F(SavesTest, AMergeIntoANewLargestValueIsSavedOnceItIsComplete) {
    float r = Radius(64) - 0.01f;
    SaveGame({OnFloor(64, -r), OnFloor(64, r), OnFloor(4, 5)}, 4096);
    StartGame();
    bool merged = false;
    for (int frame = 0; frame < 120 && !merged; ++frame) {
        engine::Engine::Frame(1.0f / 60);
        merged = level()->curMaxValue == 128;
        // Until the merge completes the disk holds the field as it was loaded, never half a merge.
        auto stored = OnDisk();
        EXPECT_TRUE(stored.values == (std::vector<int64_t>{4, 64, 64}) ||
                    stored.values == (std::vector<int64_t>{4, 128}))
            << "frame " << frame;
    }
    ASSERT_TRUE(merged);
    engine::Engine::Frame(1.0f / 60);
    EXPECT_EQ(OnDisk().values, (std::vector<int64_t>{4, 128})) << "saved at the frame after the merge";
}
