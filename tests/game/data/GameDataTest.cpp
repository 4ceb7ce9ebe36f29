/*
 * Drives the GameData singleton through loading, saving, scores, coins, unlocks and counters, and
 * checks both the fields in memory and the text that reaches the store. A test reads a save back
 * raw with StoredValue or StoredEntries, or puts a prepared one in place with StoreArchive before
 * Load. FreshProcess stands between a save and a later start. An EventRecorder is created just
 * before the calls it watches, and its list is compared in order, so the sequence of events is
 * part of what is tested.
 */
#include <fstream>
#include <limits>
#include <sstream>

#include "sdk/eventlog/AppEvents.h"

#include "framework/EventID.h"
#include "tests/game/data/DataFixture.h"

namespace {

// Asks for the singleton at each use, so no test holds a reference across FreshProcess.
GameData& G() {
    return *GameData::Singleton();
}

class GameDataTest : public DataTest {};

}  // namespace

TEST_F(GameDataTest, FirstStartMakesAFreshPlayer) {
    // Must exist before Load, because these events fire while Load sets up the new player.
    EventRecorder events({EventID::LevelChange, EventID::LevelUp, EventID::ComplateLevelCount});
    // Load answers false when there is no saved game and true once one is stored, so its result
    // tells a first start from a later one.
    EXPECT_FALSE(G().Load());
    EXPECT_EQ(events.seen, (std::vector<int>{EventID::LevelChange, EventID::LevelUp, EventID::ComplateLevelCount}));
    EXPECT_TRUE(events.withTrue[2]);  // the counter fires with its log flag
    EXPECT_EQ(G().curLevel(), 1);
    EXPECT_EQ(G().curUnlockRoomValue(), 256);
    EXPECT_EQ(G().sceneData, "{}");
    EXPECT_TRUE(G().audioToggle());
    EXPECT_TRUE(G().shakeToggle);
    EXPECT_EQ(G().GetStatisticCount(EventID::ComplateLevelCount), 1);
    EXPECT_TRUE(G().IsBallUnlock(1));
    EXPECT_TRUE(G().IsSkinUnlock(1));
    EXPECT_FALSE(G().IsBallUnlock(2));

    G().Save();
    EXPECT_EQ(StoredValue("unlockBallIds"), "1|");
    EXPECT_EQ(StoredValue("unlockSkinIds"), "1|");
    // Each counter is written as id, comma, value and a closing bar. 103 is ComplateLevelCount,
    // the one counter a fresh player has.
    EXPECT_EQ(StoredValue("statistics"), "103,1|");
    EXPECT_EQ(StoredValue("curLevel"), "1");
    EXPECT_EQ(StoredValue("sceneData"), "{}");
}

TEST_F(GameDataTest, SaveWritesEveryKeyInItsOrder) {
    G().Load();
    G().Save();
    std::vector<std::string> keys;
    for (auto& [key, value] : StoredEntries()) keys.push_back(key);
    // Comparing the whole list makes a key that is added, dropped or moved in Save fail here, even
    // when its value is right.
    EXPECT_EQ(keys, (std::vector<std::string>{"unlockBallIds", "unlockSkinIds",  "statistics",     "curUsedBallId",
                                              "curUsedBGId",   "audioToggle",    "shakeToggle",    "noads",
                                              "rated",         "dragShown",      "holdShown",      "lockShown",
                                              "mergeShown",    "commentShownCt", "noadsskin",      "curUnlockRoomValue",
                                              "sceneData",     "curScore",       "curLevel",       "curTotalScore",
                                              "bestScore",     "lockLv",         "lockNum",        "propCoins",
                                              "multiPara",     "dayCount",       "signinDayCount", "saveTime"}));
}

TEST_F(GameDataTest, LaterStartReadsBackWhatWasSaved) {
    G().Load();
    // Load has already unlocked ball 1, so unlocking 3 fills the gap at id 2 with a locked flag
    // and gives {1, 0, 1}.
    G().SetBallUnlock(3);
    G().SetSkinUnlock(2);
    G().curUsedBallId = 3;
    G().setAudioToggle(false);
    G().mergeShown = true;
    G().setBestScore(std::numeric_limits<int64_t>::max());
    // Five billion does not fit 32 bits, so a narrower type anywhere between counter, text and
    // counter would show up in the checks below.
    G().SetStatisticCount(EventID::TotalCoinCount, 5'000'000'000, false);
    G().sceneData = R"({"version":"1","data":[{"value":8}]})";
    G().setLockNum(4);
    G().propCoins = 12;
    G().signinDayCount = 3;
    G().Save();

    // Separates the two starts: without it the fields could still hold the values set above, and
    // the checks would say nothing about the store.
    FreshProcess();
    EXPECT_TRUE(G().Load());
    EXPECT_EQ(G().unlockBallIds, (std::vector<int>{1, 0, 1}));  // no flag appended on a later start
    EXPECT_EQ(G().unlockSkinIds, (std::vector<int>{1, 1}));
    EXPECT_EQ(G().curUsedBallId, 3);
    EXPECT_FALSE(G().audioToggle());
    EXPECT_TRUE(G().mergeShown);
    EXPECT_EQ(G().bestScore(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(G().GetStatisticCount(EventID::TotalCoinCount), 5'000'000'000);
    EXPECT_EQ(G().curCoin, 5'000'000'000);
    EXPECT_EQ(G().totalCollectCoin, 5'000'000'000);  // not stored: starts from the balance
    EXPECT_EQ(G().sceneData, R"({"version":"1","data":[{"value":8}]})");
    EXPECT_EQ(G().lockNum(), 4);
    EXPECT_EQ(G().propCoins, 12);
    EXPECT_EQ(G().signinDayCount, 3);
    EXPECT_EQ(StoredValue("totalCollectCoin"), "<absent>");
}

TEST_F(GameDataTest, StoredScoreAtTheLevelTargetRollsTheLevelOver) {
    // 200 points are enough to finish level 3. Load sets the level, applies the score, moves on to
    // level 4 and leaves the score at 0.
    StoreArchive({{"statistics", "103,1|"}, {"curLevel", "3"}, {"curScore", "200"}});
    EventRecorder events({EventID::LevelChange, EventID::LevelUp, EventID::CurLevelScore});
    EXPECT_TRUE(G().Load());
    EXPECT_EQ(G().curLevel(), 4);
    EXPECT_EQ(G().curScore(), 0);
    // CurLevelScore arrives once and last, after both pairs of level events.
    EXPECT_EQ(events.seen, (std::vector<int>{EventID::LevelChange, EventID::LevelUp,  // curLevel 3
                                             EventID::LevelChange, EventID::LevelUp,  // roll-over to 4
                                             EventID::CurLevelScore}));
}

TEST_F(GameDataTest, TotalScoreAboveTheBestRaisesTheBest) {
    // Set before the recorder exists, so an event fired by this call cannot enter the list.
    G().setBestScore(100);
    EventRecorder events({EventID::TotalScore, EventID::BestScore});
    G().setCurTotalScore(150);
    EXPECT_EQ(events.seen, (std::vector<int>{EventID::TotalScore, EventID::BestScore}));
    EXPECT_TRUE(events.withTrue[1]);
    EXPECT_EQ(G().bestScore(), 150);
    // Equalling the best of 150 does not raise it, so only TotalScore fires again. Just the seen
    // list is cleared; withTrue keeps its earlier entries, and the two no longer line up by index.
    events.seen.clear();
    G().setCurTotalScore(150);
    EXPECT_EQ(events.seen, (std::vector<int>{EventID::TotalScore}));
}

TEST_F(GameDataTest, LockSettingsAreClamped) {
    // Both setters get the same input but have their own range: lockNum stays within 1 to 7 and
    // lockLv within 1 to 3. So 9 becomes 7 and 3, while 2 passes both unchanged.
    struct Case {
        int set, lockNum, lockLv;
    } cases[] = {{9, 7, 3}, {0, 1, 1}, {-5, 1, 1}, {2, 2, 2}, {std::numeric_limits<int>::max(), 7, 3}};
    for (const auto& c : cases) {
        G().setLockNum(c.set);
        G().setLockLv(c.set);
        EXPECT_EQ(G().lockNum(), c.lockNum) << c.set;
        EXPECT_EQ(G().lockLv(), c.lockLv) << c.set;
    }
}

TEST_F(GameDataTest, UnlockFlagsAreIndexedById) {
    // Nothing was loaded, so the list starts empty. Id 5 lives at index 4, and the four places
    // before it are filled with 0.
    G().SetBallUnlock(5);
    EXPECT_EQ(G().unlockBallIds, (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(GameData::serializeIntArray(G().unlockBallIds), "0|0|0|0|1|");
    EXPECT_TRUE(G().IsBallUnlock(5));
    EXPECT_FALSE(G().IsBallUnlock(4));
    // The list has five flags, so id 6 lies past its end and id 0 before its start; both read as
    // locked.
    EXPECT_FALSE(G().IsBallUnlock(6));
    EXPECT_FALSE(G().IsBallUnlock(0));
    G().SetBallUnlock(0);  // no such skin: ignored
    EXPECT_EQ(G().unlockBallIds.size(), 5u);
    G().unlockSkinIds = {1, 2};  // only 1 means unlocked
    EXPECT_FALSE(G().IsSkinUnlock(2));
    // Sets exactly 30 flags, growing the list from the five it had.
    G().UnlockAllBall();
    EXPECT_EQ(G().unlockBallIds, std::vector<int>(30, 1));
}

TEST_F(GameDataTest, ValueEncodings) {
    EXPECT_EQ(GameData::serializeIntArray({}), "");
    EXPECT_EQ(GameData::serializeIntArray({1, 0, -1}), "1|0|-1|");
    // An empty piece is dropped and takes no place, unlike a bad piece: here the 0 moves up to id
    // 2.
    EXPECT_EQ(GameData::deserializeIntArray("1||0|"), (std::vector<int>{1, 0}));
    EXPECT_EQ(GameData::deserializeIntArray(""), std::vector<int>{});
    std::vector<std::string> damaged;
    // A bad piece reads as locked where it stands: the flags after it keep their ids.
    EXPECT_EQ(GameData::deserializeIntArray("1|x|99999999999|1|", &damaged), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(damaged, (std::vector<std::string>{"x", "99999999999"}));

    GameData::StatisticsMap map;
    map[103] = 1;
    map[109] = 150;
    EXPECT_EQ(GameData::serializeIntMap(map), "103,1|109,150|");
    // The text starts with 109 and so does the result: the map keeps the order of first insertion
    // and does not sort by key.
    auto read = GameData::deserializeIntMap("109,9223372036854775807||103,1|109,-5|");
    EXPECT_EQ(GameData::serializeIntMap(read), "109,-5|103,1|");  // a repeated key replaces in place
    // 8589934592 is 2 to the power of 33, so a value cut to 32 bits would come back as 0.
    EXPECT_EQ(GameData::deserializeIntMap("404,8589934592|").at(404), 8589934592);
    // A third part is ignored: key 1 gets value 2, and the 3 is lost.
    EXPECT_EQ(GameData::deserializeIntMap("1,2,3|").at(1), 2);
    // Emptied so that the check below sees only the pieces of the next call.
    damaged.clear();
    // "103" has no value, "a,1" no numeric key and "401,x" no numeric value. They leave no
    // placeholder, since a counter is found by its key and not by its position.
    read = GameData::deserializeIntMap("103|a,1|103,1|109,500|401,x|", &damaged);
    EXPECT_EQ(GameData::serializeIntMap(read), "103,1|109,500|") << "only the bad pieces are left out";
    EXPECT_EQ(damaged, (std::vector<std::string>{"103", "a,1", "401,x"}));
}

TEST_F(GameDataTest, TextThatIsNotANumberTakesTheLoadDefault) {
    // Each field fails or passes in its own way: a word, an empty text, a fraction and a number
    // too large for 64 bits take the default, while surrounding spaces and a plus sign are
    // accepted.
    StoreArchive({{"statistics", "103,1|109,500|401,x|"},
                  {"unlockBallIds", "1|?|1|"},
                  {"unlockSkinIds", "1|0|0|1|"},
                  {"curLevel", "three"},
                  {"curUsedBallId", ""},
                  {"lockNum", "4.5"},
                  {"curUnlockRoomValue", "99999999999999999999"},
                  {"bestScore", " 42 "},
                  {"multiPara", "+3"}});
    // Damaged values do not turn a stored game into a first start: Load still answers true.
    EXPECT_TRUE(G().Load());
    EXPECT_EQ(G().curLevel(), 1);
    EXPECT_EQ(G().curUsedBallId, 1);
    EXPECT_EQ(G().lockNum(), 1);
    EXPECT_EQ(G().curUnlockRoomValue(), 256);
    EXPECT_EQ(G().bestScore(), 42);
    EXPECT_EQ(G().multiPara, 3);
    EXPECT_TRUE(engine::Log::Contains("\"curLevel\" holds \"three\", not a number"));
    // Only the damaged pieces of a list or the counters are lost; a stored game gets no free unlock.
    EXPECT_EQ(G().GetStatisticCount(EventID::TotalCoinCount), 500);
    EXPECT_EQ(G().GetStatisticCount(EventID::ComplateLevelCount), 1);
    EXPECT_EQ(G().GetStatisticCount(EventID::RandomBallCount), 0);
    EXPECT_TRUE(engine::Log::Contains("\"statistics\" has the damaged piece \"401,x\""));
    EXPECT_EQ(G().unlockBallIds, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(engine::Log::Contains("\"unlockBallIds\" has the damaged piece \"?\""));
    EXPECT_EQ(G().unlockSkinIds, (std::vector<int>{1, 0, 0, 1}));
}

TEST_F(GameDataTest, CoinChangesAreBookedAsIncomeOrExpense) {
    G().Load();
    G().SetStatisticCount(EventID::TotalCoinCount, 100, false);
    // Read after the balance is set to 100, so the checks below measure only the later changes.
    const int64_t collected = G().totalCollectCoin, used = G().totalUseCoin;
    G().SetStatisticCount(EventID::TotalCoinCount, 70, true);
    // Spending is booked as a negative amount: going from 100 to 70 adds -30 to totalUseCoin.
    EXPECT_EQ(G().totalUseCoin, used - 30);
    // 70 plus 150 gives a balance of 220, and only the rise of 150 counts as income.
    G().AddStatisticCount(EventID::TotalCoinCount, 150, true);
    EXPECT_EQ(G().totalCollectCoin, collected + 150);
    EXPECT_EQ(G().curCoin, 220);
    G().SetStatisticCount(EventID::TotalCoinCount, 220, false);  // no change counts as spending 0
    EXPECT_EQ(G().totalUseCoin, used - 30);
    // At the limits the totals stop instead of wrapping.
    G().SetStatisticCount(EventID::TotalCoinCount, std::numeric_limits<int64_t>::min(), false);
    // The step from the smallest to the largest value is itself too big for 64 bits, so the
    // difference has to be limited as well as the sum.
    G().SetStatisticCount(EventID::TotalCoinCount, std::numeric_limits<int64_t>::max(), false);
    EXPECT_EQ(G().totalCollectCoin, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(G().totalUseCoin, std::numeric_limits<int64_t>::min());
}

TEST_F(GameDataTest, ALoggedCoinChangeReportsTheTotals) {
    // Comes before Load so that the score reported during Load also reaches the event file.
    sdk::AppEvents::Init();
    G().Load();
    G().SetStatisticCount(EventID::TotalCoinCount, 100, false);  // not logged
    G().SetStatisticCount(EventID::TotalCoinCount, 70, true);
    std::ifstream in(dataDir / "events.jsonl");
    std::vector<engine::Json> userData;
    for (std::string line; std::getline(in, line);) {
        // The file holds one JSON object per line. Lines that do not parse or carry another event
        // name are passed over.
        auto event = engine::ParseJson(line);
        if (event && event->value("event", "") == "UserData") userData.push_back((*event)["params"]);
    }
    // Stops the test on a wrong count, because the lines below index up to entry 3.
    ASSERT_EQ(userData.size(), 4u);  // the score at Load, then the three coin totals
    EXPECT_EQ(userData[0]["Score"], 0);
    // Coin carries everything collected so far, CoinCost the signed spending and CoinRest the
    // balance left.
    EXPECT_EQ(userData[1]["Coin"], G().totalCollectCoin);
    EXPECT_EQ(userData[2]["CoinCost"], -30);
    EXPECT_EQ(userData[3]["CoinRest"], 70);
}

TEST_F(GameDataTest, CountersReadZeroAndFireTheirOwnEvent) {
    EXPECT_EQ(G().GetStatisticCount(EventID::MagnetCount), 0);
    EventRecorder events({EventID::MagnetCount});
    G().AddStatisticCount(EventID::MagnetCount, 2, false);
    G().MaxStatisticCount(EventID::MagnetCount, 1);  // not larger: nothing happens
    G().MaxStatisticCount(EventID::MagnetCount, 7);
    EXPECT_EQ(G().GetStatisticCount(EventID::MagnetCount), 7);
    EXPECT_EQ(events.seen, (std::vector<int>{EventID::MagnetCount, EventID::MagnetCount}));
    // AddStatisticCount passes on the flag it was given, here false, while MaxStatisticCount fires
    // with true.
    EXPECT_EQ(events.withTrue, (std::vector<bool>{false, true}));
    // 7 plus the largest value would overflow; the counter stops at the limit.
    G().AddStatisticCount(EventID::MagnetCount, std::numeric_limits<int64_t>::max(), false);
    EXPECT_EQ(G().GetStatisticCount(EventID::MagnetCount), std::numeric_limits<int64_t>::max());
}

TEST_F(GameDataTest, ALaterLastTimeCountsAPlayDay) {
    EventRecorder events({EventID::PlayGameDayCount});
    // An unset LastTime reads as 0, so the first 5 is later and counts one day. The same 5 again
    // does not.
    G().SetStatisticCount(EventID::LastTime, 5, false);
    G().SetStatisticCount(EventID::LastTime, 5, false);
    EXPECT_EQ(G().GetStatisticCount(EventID::PlayGameDayCount), 1);
    G().SetStatisticCount(EventID::LastTime, 6, false);
    G().SetStatisticCount(EventID::LastTime, 3, false);  // earlier: stored, not counted
    EXPECT_EQ(G().GetStatisticCount(EventID::PlayGameDayCount), 2);
    EXPECT_EQ(G().GetStatisticCount(EventID::LastTime), 3);
    G().SetStatisticCount(EventID::LastTime, std::numeric_limits<int64_t>::max(), false);
    // The smallest value is earlier and must not count. A comparison by subtraction would overflow
    // here, and wrapped round it would give 1 and look later.
    G().SetStatisticCount(EventID::LastTime, std::numeric_limits<int64_t>::min(), false);
    EXPECT_EQ(G().GetStatisticCount(EventID::PlayGameDayCount), 3);
    EXPECT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.withTrue, (std::vector<bool>{true, true, true}));
}

TEST_F(GameDataTest, SaveStampsTheDayAndCrossesDaysAtNoon) {
    G().Load();
    EXPECT_TRUE(G().isCrossDay());  // never saved
    G().Save();
    // The clock stands still between SetNow calls, so this matches the day Save has just stamped.
    const int64_t today = TimeStamp::Days();
    EXPECT_EQ(G().dayCount, today);
    EXPECT_EQ(StoredValue("dayCount"), std::to_string(today));
    EXPECT_FALSE(G().isCrossDay());
    SetNow(kStartUnixSeconds + 4 * 3600);  // noon UTC, an exact half: rounds to the even stamp
    // Whether noon rounds up depends on the day number being odd or even, so the expectation is
    // computed from TimeStamp::Days and not written as a fixed answer.
    EXPECT_EQ(G().isCrossDay(), TimeStamp::Days() != today);
    SetNow(kStartUnixSeconds + 4 * 3600 + 1);  // just past noon: the next day
    EXPECT_TRUE(G().isCrossDay());
}

TEST_F(GameDataTest, ARoomValueOfZeroIsSavedAs256) {
    G().Load();
    G().setCurUnlockRoomValue(0);
    G().Save();
    EXPECT_EQ(StoredValue("curUnlockRoomValue"), "256");
    // After Save the field in memory agrees with the store; 256 is also what a fresh player starts
    // with.
    EXPECT_EQ(G().curUnlockRoomValue(), 256);
}

TEST_F(GameDataTest, AnUnsetFieldKeepsTheStoredOne) {
    G().Load();
    G().sceneData = "{\"a\":1}";
    G().Save();
    FreshProcess();
    // Loads the stored entries without going through GameData::Load, so the archive is filled
    // while the fields of GameData are not. Save must then leave out sceneData, or it would
    // overwrite the stored field.
    ArchiveManager::Singleton()->Load("vexo_v2");
    GameData::Singleton()->Save();  // a record that never loaded: sceneData unset
    EXPECT_EQ(StoredValue("sceneData"), "{\"a\":1}");
}
