// The power goes out after every single disk operation of a run that saves the game, and the game
// starts again on what the disk kept: it must find the game of the last finished save or of the save
// that was running, whole, and log no damage. The runs: a first save, later saves, saves after a
// damaged store or a damaged saved game was kept aside, and saves on a full disk.
//
// DM_POWER_CUT_ROUNDS (default 1) repeats every run with other field sizes and more saves.
#include <cstdlib>
#include <functional>
#include <set>

#include "engine/core/FileSystem.h"
#include "engine/core/PowerCutFileSystem.h"
#include "framework/EventID.h"
#include "game/ItemData.h"
#include "tests/game/data/DataFixture.h"

using engine::FileSystem;
using engine::PowerCutFileSystem;
using Unsynced = PowerCutFileSystem::Unsynced;

namespace {

// One save of the run: the game's version number, how many balls its field holds, and whether the
// save can land at all (on a full disk it cannot).
struct Save {
    int version;
    int balls;
    bool lands = true;
};

struct SaveRun {
    const char* name;
    // The disk as earlier runs left it.
    std::function<void(PowerCutFileSystem&)> prepare;
    // The version a start finds before any save of this run (0: no saved game).
    int before;
    std::vector<Save> saves;
    // Bytes that were damaged on the disk before the run: they must survive whole somewhere.
    std::string damaged;
};

class PowerCutTest : public DataTest {
protected:
    // Every cut makes the game log its failed writes: a failure message carries the lines that matter.
    void SetUp() override {
        DataTest::SetUp();
        engine::Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        engine::PlayerPrefs::Reload();
        FileSystem::Use(nullptr);
        engine::Log::SetConsoleEnabled(true);
        DataTest::TearDown();
    }

    static std::string ErrorLines() {
        std::string lines;
        for (const std::string& line : engine::Log::RecentText(engine::LogLevel::Error)) lines += line + "\n";
        return lines;
    }

    std::filesystem::path StoreFile() const { return engine::PlayerPrefs::FilePath(); }

    static std::string Field(int version, int balls) {
        ItemData field;
        field.version = "v" + std::to_string(version);
        for (int i = 0; i < balls; ++i) {
            Item item;
            item.value = int64_t{2} << (i % 12);
            item.pos = {float(i % 10) - 4.5f, float(i / 10) - 10.0f, 0};
            item.rot = {0, 0, float(version)};
            field.data.push_back(item);
        }
        return field.ToJson();
    }

    // The game as it stands at `save`: its score, coins and field all carry the version.
    void Play(const Save& save) {
        GameData* data = GameData::Singleton();
        data->setCurTotalScore(int64_t{1000} * save.version);
        data->SetStatisticCount(EventID::TotalCoinCount, int64_t{100} * save.version, false);
        data->sceneData = Field(save.version, save.balls);
        fieldOf_[save.version] = *data->sceneData;
    }

    // Starts the game on `disk` and plays the run; stops early once the power is out.
    void PlayRun(PowerCutFileSystem& disk, const SaveRun& run, std::vector<int>* savesEndAt = nullptr) {
        FileSystem::Use(&disk);
        FreshProcess();
        GameData::Singleton()->Load();
        // The level controller reads the field right after the game state.
        ItemData::FromJson(GameData::Singleton()->sceneData.value_or("{}"));
        for (const Save& save : run.saves) {
            Play(save);
            GameData::Singleton()->Save();
            engine::PlayerPrefs::WaitForBackgroundSave();
            if (savesEndAt) savesEndAt->push_back(disk.operations());
        }
        engine::PlayerPrefs::Reload();
    }

    // Which version the next start finds on `disk`; -1 when the game it finds is not one whole version.
    int StartAgain(PowerCutFileSystem& disk, std::string& why) {
        FileSystem::Use(&disk);
        FreshProcess();
        engine::Log::ClearRecent();
        if (!GameData::Singleton()->Load()) return 0;
        GameData* data = GameData::Singleton();
        ItemData::FromJson(data->sceneData.value_or("{}"));
        const int64_t version = data->curTotalScore() / 1000;
        if (version == 0) return 0;
        if (data->curTotalScore() != version * 1000 ||
            data->GetStatisticCount(EventID::TotalCoinCount) != version * 100 ||
            data->sceneData.value_or("") != fieldOf_[int(version)]) {
            why = "the score says version " + std::to_string(version) + ", the rest does not";
            return -1;
        }
        return int(version);
    }

    // True when the file holds the bytes as they are, or inside JSON strings (a saved game in the
    // store, a field in the saved game).
    static bool Holds(PowerCutFileSystem& disk, const std::filesystem::path& file, const std::string& bytes) {
        auto contents = disk.Contents(file);
        if (!contents) return false;
        std::string form = bytes;
        for (int depth = 0; depth < 3; ++depth) {
            if (contents->find(form) != std::string::npos) return true;
            const std::string quoted = engine::ToJson(engine::Json(form));
            form = quoted.substr(1, quoted.size() - 2);
        }
        return false;
    }
    // Somewhere in the folder or its subfolders.
    static bool HoldsWhole(PowerCutFileSystem& disk, const std::filesystem::path& dir, const std::string& bytes) {
        std::vector<std::string> names;
        disk.List(dir, names);
        for (const std::string& name : names)
            if (Holds(disk, dir / name, bytes) || HoldsWhole(disk, dir / name, bytes)) return true;
        return false;
    }

    // Cuts the power after every operation of the run, in both ways a cut can treat folder changes.
    // Returns the number of cut points tried.
    int CutEverywhere(const SaveRun& run) {
        PowerCutFileSystem dry;
        run.prepare(dry);
        const int start = dry.operations();
        std::vector<int> savesEndAt;
        PlayRun(dry, run, &savesEndAt);
        const int end = dry.operations();
        int tried = 0;
        for (int cut = start; cut <= end; ++cut) {
            // The saves that finished before the cut, and the one running at it.
            size_t finished = 0;
            while (finished < savesEndAt.size() && savesEndAt[finished] <= cut) ++finished;
            std::set<int> allowed;
            int last = run.before;
            for (size_t i = 0; i < finished; ++i)
                if (run.saves[i].lands) last = run.saves[i].version;
            allowed.insert(last);
            if (finished < run.saves.size() && run.saves[finished].lands) allowed.insert(run.saves[finished].version);

            for (Unsynced unsynced : {Unsynced::FolderChangesLost, Unsynced::FolderChangesReached}) {
                const std::string at = std::string(run.name) + ", cut after operation " + std::to_string(cut) + " of " +
                                       std::to_string(end) +
                                       (unsynced == Unsynced::FolderChangesLost ? ", folder changes lost"
                                                                                : ", folder changes reached the disk");
                PowerCutFileSystem disk;
                run.prepare(disk);
                disk.CutPowerAfter(cut);
                PlayRun(disk, run);
                auto after = disk.AfterRestart(unsynced);
                ++tried;
                const bool stillDamaged = !run.damaged.empty() && Holds(*after, StoreFile(), run.damaged);
                std::string why;
                const int found = StartAgain(*after, why);
                EXPECT_TRUE(allowed.count(found)) << at << ": found version " << found << " " << why;
                if (!stillDamaged) {
                    EXPECT_FALSE(engine::Log::Contains("damaged")) << at << ":\n" << ErrorLines();
                }
                if (!run.damaged.empty()) {
                    EXPECT_TRUE(HoldsWhole(*after, dataDir, run.damaged)) << at << ": the damaged bytes are lost";
                }
                engine::PlayerPrefs::Reload();
            }
        }
        return tried;
    }

    // A durable store holding `version` with that many balls, as an earlier run left it.
    std::function<void(PowerCutFileSystem&)> Stored(int version, int balls) {
        return [this, version, balls](PowerCutFileSystem& disk) {
            FileSystem::Use(&disk);
            FreshProcess();
            GameData::Singleton()->Load();
            Play({version, balls});
            GameData::Singleton()->Save();
            engine::PlayerPrefs::Reload();
        };
    }

    // prefs.json with these exact bytes, durable.
    std::function<void(PowerCutFileSystem&)> Raw(std::function<std::string()> bytes) {
        return [this, bytes](PowerCutFileSystem& disk) {
            ASSERT_FALSE(engine::MakeDirectories(disk, dataDir));
            ASSERT_FALSE(engine::ReplaceFile(disk, StoreFile(), bytes()));
        };
    }

    std::map<int, std::string> fieldOf_;
};

int Rounds() {
    const char* text = std::getenv("DM_POWER_CUT_ROUNDS");
    int rounds = text ? std::atoi(text) : 1;
    return rounds > 0 ? rounds : 1;
}

}  // namespace

TEST_F(PowerCutTest, EveryCutLeavesTheOldOrTheNewGameWhole) {
    int tried = 0;
    for (int round = 0; round < Rounds(); ++round) {
        const int small = 1 + round * 3, large = 40 + round * 25;
        std::vector<Save> later;
        for (int i = 0; i < 4 + 3 * round; ++i) later.push_back({100 + i, (small + 7 * i) % 60});

        // A store whose saved game (version 30) is fine but one setting is of the wrong kind.
        std::string withBadKey;
        {
            PowerCutFileSystem scratch;
            Stored(30, small)(scratch);
            withBadKey = *scratch.Contents(StoreFile());
            withBadKey.insert(1, "\"MusicVolume\":0.5,");
        }
        // A store whose saved game is not an archive any more.
        const std::string brokenGame = "{\"list\":[{\"key\":\"curTotalScore\",\"value\":\"1";
        // A saved game (version 60) whose field was cut off.
        const std::string brokenField = Field(60, small + 2).substr(0, 40);
        const std::vector<SaveRun> runs = {
            {"first save", [](PowerCutFileSystem&) {}, 0, {{1, small}, {2, large}}, ""},
            {"later saves", Stored(10, large), 10, later, ""},
            {"a store with a bad key kept aside",
             Raw([&] { return withBadKey; }),
             30,
             {{31, large}, {32, small}},
             withBadKey},
            {"a damaged saved game kept aside",
             Raw([&] {
                 engine::Json store = engine::Json::object();
                 store["MusicFlag"] = 1;
                 store["vexo_v2_allcfg_raw"] = brokenGame;
                 return engine::ToJson(store);
             }),
             0,
             {{40, large}, {41, small}},
             brokenGame},
            {"a damaged field kept aside",
             [&](PowerCutFileSystem& disk) {
                 FileSystem::Use(&disk);
                 FreshProcess();
                 GameData::Singleton()->Load();
                 Play({60, 0});
                 GameData::Singleton()->sceneData = fieldOf_[60] = brokenField;
                 GameData::Singleton()->Save();
                 engine::PlayerPrefs::Reload();
             },
             60,
             {{61, large}, {62, small}},
             brokenField},
            {"saves on a full disk",
             [&](PowerCutFileSystem& disk) {
                 Stored(50, small)(disk);
                 // Room for the old store and one more of its size, not for a large field.
                 disk.SetCapacity(2 * disk.Contents(StoreFile())->size() + 400);
             },
             50,
             {{51, large + 60, false}, {52, small}, {53, large + 60, false}},
             ""},
        };
        for (const SaveRun& run : runs) tried += CutEverywhere(run);
    }
    RecordProperty("cut_points", tried);
    std::printf("power cuts tried: %d%s\n", tried,
                HasFailure() ? ", some lost or damaged a store" : ", no store lost or damaged");
    EXPECT_GE(tried, 200);
}
