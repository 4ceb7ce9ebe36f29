#pragma once
// The player's persistent game state: coins and counters, score and level, unlocked skins, switches,
// tutorial flags and the saved field. Stored through the archive as texts under fixed keys; the
// level, score and statistics setters announce their changes on the event bus.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "framework/EventAction.h"
#include "framework/SingletonTemplate.h"

class GameData : public SingletonTemplate<GameData> {
public:
    // Counters keyed by EventID numbers, in the order they were first set.
    using StatisticsMap = nlohmann::ordered_map<int, int64_t>;

    GameData() = default;
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    int curUsedBallId = 1;
    int curUsedBGId = 1;
    std::string userId = "vexo_v2";
    StatisticsMap statisticsMap;
    std::vector<int> unlockBallIds;
    std::vector<int> unlockSkinIds;
    bool _audioToggle = true;
    bool isAdShow = false;
    bool shakeToggle = true;
    bool noAds = false;
    bool rated = false;
    int commentShownCt = 0;
    bool noAdsUnlockAllSkin = false;
    bool dragShown = false;
    bool holdShown = false;
    bool lockShown = false;
    bool mergeShown = false;
    int64_t _curUnlockRoomValue = 0;
    // The saved field as JSON; unset until the level controller saves one or Load reads it.
    std::optional<std::string> sceneData;
    int _curLevelValue = 0;
    int64_t levelNeedScore = 200;
    int64_t _curScoreValue = 0;
    int64_t _curTotalScore = 0;
    int64_t _bestScore = 0;
    int _lockNum = 1;
    int _lockLv = 1;
    int64_t dayCount = -1;
    int64_t signinDayCount = 0;
    int64_t totalCollectCoin = -1;
    int64_t totalUseCoin = 0;
    int64_t curCoin = 0;
    int propCoins = 0;
    int multiPara = 1;

    bool audioToggle() const { return _audioToggle; }
    void setAudioToggle(bool value);
    int64_t curUnlockRoomValue() const { return _curUnlockRoomValue; }
    void setCurUnlockRoomValue(int64_t value) { _curUnlockRoomValue = value; }
    int curLevel() const { return _curLevelValue; }
    void setCurLevel(int value);
    int64_t curScore() const { return _curScoreValue; }
    void setCurScore(int64_t value);
    int64_t curTotalScore() const { return _curTotalScore; }
    void setCurTotalScore(int64_t value);
    int64_t bestScore() const { return _bestScore; }
    void setBestScore(int64_t value);
    int lockNum() const { return _lockNum; }
    void setLockNum(int value);
    int lockLv() const { return _lockLv; }
    void setLockLv(int value);

    static std::string serializeIntArray(const std::vector<int>& list);
    // Empty pieces are skipped. A piece that is not a 32-bit number reads as 0 where it stands, so
    // the flags after it keep their ids; it is added to `damaged` when given.
    static std::vector<int> deserializeIntArray(const std::string& text, std::vector<std::string>* damaged = nullptr);
    static std::string serializeIntMap(const StatisticsMap& map);
    // "key,value|" pieces; a piece that is not a 32-bit key and a 64-bit value is left out and added
    // to `damaged` when given.
    static StatisticsMap deserializeIntMap(const std::string& text, std::vector<std::string>* damaged = nullptr);

    // True when an archive was stored (a later start), false on a first start.
    bool Load();
    void Save();
    void onCoinUpdate(int evtId, const EventParam& para);
    bool isCrossDay() const;

    bool IsBallUnlock(int id) const { return IsUnlocked(unlockBallIds, id); }
    void SetBallUnlock(int id) { Unlock(unlockBallIds, id); }
    bool IsSkinUnlock(int id) const { return IsUnlocked(unlockSkinIds, id); }
    void SetSkinUnlock(int id) { Unlock(unlockSkinIds, id); }
    void UnlockAllBall();

    int64_t GetStatisticCount(int id) const;
    void SetStatisticCount(int id, int64_t value, bool triggerLog);
    void AddStatisticCount(int id, int64_t delta, bool triggerEvent);
    void MaxStatisticCount(int id, int64_t value);

private:
    static bool IsUnlocked(const std::vector<int>& flags, int id);
    static void Unlock(std::vector<int>& flags, int id);
    EventAction CoinListener();
};
