/*
 * Turns the player's state into archive texts and back, and passes changes on as events. Load
 * fills the fields, partly through the setters, so events already go out while it runs; Save
 * writes the same keys back. Counters live in statisticsMap, and SetStatisticCount stores a value
 * before it dispatches the counter's id. Coins rely on that order: onCoinUpdate, registered by
 * Load, reads the new count back from the map and books the change into the running totals. Texts
 * that don't parse are logged and replaced, so a damaged entry doesn't stop a load.
 */
#include "data/GameData.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "data/ArchiveManager.h"
#include "engine/core/Log.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/TimeStamp.h"
#include "services/AnalyticsManager.h"

using engine::Log;

namespace {

// The whole text must be one number that fits T: " 42 " gives 42, while "12x", an empty text and
// an out-of-range number give nullopt.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars rejects a leading plus, so it is dropped here. The check on the next character
    // keeps "+-5" from passing as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects trailing characters, which from_chars alone would accept after a valid
    // number.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A sum can overflow only when both operands have the same sign, so the sign of b tells which
// limit was passed.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// A difference overflows only when the signs differ, so a negative b means the result ran past the
// upper limit.
int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Load compares against "1", so any other stored text reads as false.
const char* Flag(bool value) {
    return value ? "1" : "0";
}

void Dispatch(int id, const EventParam& para = {}) {
    EventDispatcher::Singleton()->DispatchEvent(id, para);
}

// Reads a number field; damaged text falls back to the field's Load default.
template <class T>
T ReadNumber(const ArchiveManager& archive, const std::string& key, const std::string& fallback) {
    // An absent key takes the same fallback text as damaged text does, but without the warning,
    // since the fallback itself parses.
    std::string text = archive.Get(key, fallback);
    if (auto value = ParseWhole<T>(text)) return *value;
    Log::Warning("GameData: \"" + key + "\" holds \"" + text + "\", not a number; using " + fallback);
    return ParseWhole<T>(fallback).value_or(T{});
}

void LogDamagedPieces(const std::string& key, const std::vector<std::string>& damaged, const char* outcome) {
    for (const std::string& piece : damaged)
        Log::Warning("GameData: \"" + key + "\" has the damaged piece \"" + piece + "\"; " + outcome);
}

std::vector<int> ReadIntArray(const ArchiveManager& archive, const std::string& key) {
    std::vector<std::string> damaged;
    std::vector<int> list = GameData::deserializeIntArray(archive.Get(key, ""), &damaged);
    LogDamagedPieces(key, damaged, "read as 0 (locked)");
    return list;
}

}  // namespace

GameData::~GameData() {
    EventDispatcher::Singleton()->RemoveListener(EventID::TotalCoinCount, CoinListener());
}

// Load and the destructor both build the action here, so the one removed is bound to the same
// method and object as the one added.
EventAction GameData::CoinListener() {
    return EventAction::Bind<&GameData::onCoinUpdate>(this);
}

void GameData::setAudioToggle(bool value) {
    _audioToggle = value;
    Dispatch(EventID::AudioToggle, value);
}

void GameData::setCurLevel(int value) {
    // The old level is kept because LevelUp follows only a rise, while LevelChange goes out on
    // every call. A first Load that goes from 0 to level 1 therefore sends both.
    const int old = _curLevelValue;
    _curLevelValue = value;
    Dispatch(EventID::LevelChange);
    if (value > old) Dispatch(EventID::LevelUp);
}

// Reaching levelNeedScore raises the level by one and restarts the score at 0. With a need of 200,
// a value of 250 gives one level and the other 50 points are not carried over. The level events go
// out before the score is reset, and CurLevelScore follows last.
void GameData::setCurScore(int64_t value) {
    _curScoreValue = value;
    if (_curScoreValue >= levelNeedScore) {
        setCurLevel(curLevel() + 1);
        _curScoreValue = 0;
    }
    Dispatch(EventID::CurLevelScore);
}

void GameData::setCurTotalScore(int64_t value) {
    _curTotalScore = value;
    Dispatch(EventID::TotalScore);
    if (_bestScore < value) setBestScore(value);
}

void GameData::setBestScore(int64_t value) {
    _bestScore = value;
    Dispatch(EventID::BestScore, true);
}

// The range 1 to 7 is enforced here, so a stored 0 loads as 1 and a stored 9 as 7.
void GameData::setLockNum(int value) {
    _lockNum = std::clamp(value, 1, 7);
}

void GameData::setLockLv(int value) {
    _lockLv = std::clamp(value, 1, 3);
}

std::string GameData::serializeIntArray(const std::vector<int>& list) {
    std::string text;
    for (int element : list) text += std::to_string(element) + "|";
    return text;
}

namespace {

// Calls `piece` with every non-empty piece between bars.
template <class F>
void ForEachPiece(const std::string& text, F piece) {
    // For "1|0|" the pieces are "1" and "0"; the last round starts at the end of the text, finds
    // an empty piece and stops. Without a closing bar, min() ends the last piece at the end of the
    // text.
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = std::min(text.find('|', start), text.size());
        if (bar > start) piece(std::string_view(text.data() + start, bar - start));
        start = bar + 1;
    }
}

}  // namespace

// "1|x|1|" gives 1, 0, 1 and reports "x". The position matters because IsUnlocked looks up an id
// by its index.
std::vector<int> GameData::deserializeIntArray(const std::string& text, std::vector<std::string>* damaged) {
    std::vector<int> list;
    ForEachPiece(text, [&](std::string_view piece) {
        auto value = ParseWhole<int>(piece);
        if (!value && damaged) damaged->emplace_back(piece);
        list.push_back(value.value_or(0));
    });
    return list;
}

std::string GameData::serializeIntMap(const StatisticsMap& map) {
    std::string text;
    for (const auto& [key, value] : map) text += std::to_string(key) + "," + std::to_string(value) + "|";
    return text;
}

GameData::StatisticsMap GameData::deserializeIntMap(const std::string& text, std::vector<std::string>* damaged) {
    StatisticsMap map;
    ForEachPiece(text, [&](std::string_view piece) {
        size_t comma = piece.find(',');
        std::optional<int> key;
        std::optional<int64_t> value;
        if (comma != std::string_view::npos) {
            // The value ends at a second comma if there is one, so "3,50,9" reads as key 3 with
            // value 50.
            size_t nextComma = piece.find(',', comma + 1);
            key = ParseWhole<int>(piece.substr(0, comma));
            value = ParseWhole<int64_t>(piece.substr(
                comma + 1, nextComma == std::string_view::npos ? std::string_view::npos : nextComma - comma - 1));
        }
        // A key that occurs twice keeps the later value.
        if (key && value) map[*key] = *value;
        else if (damaged) damaged->emplace_back(piece);
    });
    return map;
}

bool GameData::Load() {
    ArchiveManager& archive = *ArchiveManager::Singleton();
    const bool stored = archive.Load(userId);

    unlockBallIds = ReadIntArray(archive, "unlockBallIds");
    unlockSkinIds = ReadIntArray(archive, "unlockSkinIds");
    std::vector<std::string> damaged;
    statisticsMap = deserializeIntMap(archive.Get("statistics", ""), &damaged);
    LogDamagedPieces("statistics", damaged, "left out");

    curUsedBallId = ReadNumber<int>(archive, "curUsedBallId", "1");
    curUsedBGId = ReadNumber<int>(archive, "curUsedBGId", "1");

    setAudioToggle(archive.Get("audioToggle", "1") == "1");
    shakeToggle = archive.Get("shakeToggle", "1") == "1";
    noAds = archive.Get("noads", "0") == "1";
    rated = archive.Get("rated", "0") == "1";
    dragShown = archive.Get("dragShown", "0") == "1";
    holdShown = archive.Get("holdShown", "0") == "1";
    lockShown = archive.Get("lockShown", "0") == "1";
    mergeShown = archive.Get("mergeShown", "0") == "1";
    commentShownCt = ReadNumber<int>(archive, "commentShownCt", "0");
    noAdsUnlockAllSkin = archive.Get("noadsskin", "0") == "1";

    _curUnlockRoomValue = ReadNumber<int64_t>(archive, "curUnlockRoomValue", "256");
    sceneData = archive.Get("sceneData", "{}");

    // The level has to be set before the score, because setCurScore may raise it: a stored level 3
    // with a score of 250 and a need of 200 loads as level 4 with score 0.
    setCurLevel(ReadNumber<int>(archive, "curLevel", "1"));
    setCurScore(ReadNumber<int64_t>(archive, "curScore", "0"));
    setCurTotalScore(ReadNumber<int64_t>(archive, "curTotalScore", "0"));
    setBestScore(ReadNumber<int64_t>(archive, "bestScore", "0"));
    setLockNum(ReadNumber<int>(archive, "lockNum", "1"));
    setLockLv(ReadNumber<int>(archive, "lockLv", "1"));

    propCoins = ReadNumber<int>(archive, "propCoins", "0");
    multiPara = ReadNumber<int>(archive, "multiPara", "1");

    // The coin count is taken over before the listener is added, so coins already owned are not
    // booked as newly collected. It also serves as the default for totalCollectCoin when that key
    // is absent.
    curCoin = GetStatisticCount(EventID::TotalCoinCount);
    totalCollectCoin = ReadNumber<int64_t>(archive, "totalCollectCoin", std::to_string(curCoin));
    totalUseCoin = ReadNumber<int64_t>(archive, "totalUseCoin", "0");
    dayCount = ReadNumber<int64_t>(archive, "dayCount", "0");
    signinDayCount = ReadNumber<int64_t>(archive, "signinDayCount", "0");

    // Only a first start owns the first ball skin and background this way; a stored game keeps its lists.
    if (!stored) {
        // The lists hold flags, not ids: a 1 in the first place of an empty list unlocks id 1.
        unlockBallIds.push_back(1);
        unlockSkinIds.push_back(1);
    }
    if (GetStatisticCount(EventID::ComplateLevelCount) == 0) SetStatisticCount(EventID::ComplateLevelCount, 1, true);
    // Loading again (the 3D mode entered a second time) keeps the one listener.
    EventDispatcher::Singleton()->RemoveListener(EventID::TotalCoinCount, CoinListener());
    EventDispatcher::Singleton()->AddListener(EventID::TotalCoinCount, CoinListener());
    AnalyticsManager::LogEvent("UserData", "Score", bestScore());
    return stored;
}

void GameData::Save() {
    ArchiveManager& archive = *ArchiveManager::Singleton();
    archive.Set("unlockBallIds", serializeIntArray(unlockBallIds));
    archive.Set("unlockSkinIds", serializeIntArray(unlockSkinIds));
    archive.Set("statistics", serializeIntMap(statisticsMap));

    archive.Set("curUsedBallId", std::to_string(curUsedBallId));
    archive.Set("curUsedBGId", std::to_string(curUsedBGId));

    archive.Set("audioToggle", Flag(audioToggle()));
    archive.Set("shakeToggle", Flag(shakeToggle));
    archive.Set("noads", Flag(noAds));
    archive.Set("rated", Flag(rated));
    archive.Set("dragShown", Flag(dragShown));
    archive.Set("holdShown", Flag(holdShown));
    archive.Set("lockShown", Flag(lockShown));
    archive.Set("mergeShown", Flag(mergeShown));
    archive.Set("commentShownCt", std::to_string(commentShownCt));
    archive.Set("noadsskin", Flag(noAdsUnlockAllSkin));

    // A room value of zero or less is replaced in the field too, so the running game and the
    // archive agree on 256, the default Load uses.
    if (_curUnlockRoomValue <= 0) _curUnlockRoomValue = 256;
    archive.Set("curUnlockRoomValue", std::to_string(_curUnlockRoomValue));
    archive.Set("sceneData", sceneData);

    archive.Set("curScore", std::to_string(curScore()));
    archive.Set("curLevel", std::to_string(curLevel()));
    archive.Set("curTotalScore", std::to_string(curTotalScore()));
    archive.Set("bestScore", std::to_string(bestScore()));
    archive.Set("lockLv", std::to_string(lockLv()));
    archive.Set("lockNum", std::to_string(lockNum()));
    archive.Set("propCoins", std::to_string(propCoins));
    archive.Set("multiPara", std::to_string(multiPara));

    // Every save stamps the current day, so isCrossDay turns false after it until the day number
    // grows. Code that acts on a new day has to ask before saving.
    dayCount = TimeStamp::Days();
    archive.Set("dayCount", std::to_string(dayCount));
    archive.Set("signinDayCount", std::to_string(signinDayCount));

    archive.Save(userId);
    AnalyticsManager::LogEvent("UserData", "Score", bestScore());
}

// Books the change since the last call. From 100 coins to 130 adds 30 to totalCollectCoin; from
// 130 to 70 adds -60 to totalUseCoin, which therefore counts spending as a negative number. The
// count comes from the statistics, not from the event's parameter.
void GameData::onCoinUpdate(int evtId, const EventParam& para) {
    const int64_t coins = GetStatisticCount(EventID::TotalCoinCount);
    const int64_t difference = SaturatingSub(coins, curCoin);
    if (difference >= 1) totalCollectCoin = SaturatingAdd(totalCollectCoin, difference);
    else totalUseCoin = SaturatingAdd(totalUseCoin, difference);
    curCoin = coins;
    // The parameter is true only when the setter asked for logging; the type is tested first
    // because std::get throws on another alternative.
    if (std::holds_alternative<bool>(para) && std::get<bool>(para)) {
        AnalyticsManager::LogEvent("UserData", "Coin", totalCollectCoin);
        AnalyticsManager::LogEvent("UserData", "CoinCost", totalUseCoin);
        AnalyticsManager::LogEvent("UserData", "CoinRest", curCoin);
    }
}

bool GameData::isCrossDay() const {
    return dayCount < TimeStamp::Days();
}

void GameData::UnlockAllBall() {
    for (int id = 1; id <= 30; ++id) SetBallUnlock(id);
}

bool GameData::IsUnlocked(const std::vector<int>& flags, int id) {
    // Ids start at 1, and an id beyond the end of the list counts as locked.
    if (id < 1 || flags.size() < static_cast<size_t>(id)) return false;
    return flags[id - 1] == 1;
}

void GameData::Unlock(std::vector<int>& flags, int id) {
    if (id < 1) {
        Log::Warning("GameData: no skin has the id " + std::to_string(id));
        return;
    }
    // The gap is filled with locked entries: unlocking id 4 in a list holding just 1 gives 1, 0,
    // 0, 1.
    if (flags.size() < static_cast<size_t>(id)) flags.resize(id, 0);
    flags[id - 1] = 1;
}

// A counter never set reads as 0 and is not inserted by asking.
int64_t GameData::GetStatisticCount(int id) const {
    auto it = statisticsMap.find(id);
    return it != statisticsMap.end() ? it->second : 0;
}

void GameData::SetStatisticCount(int id, int64_t value, bool triggerLog) {
    if (id == EventID::LastTime) {
        const int64_t last = GetStatisticCount(EventID::LastTime);
        // "Later by at least one" without the subtraction, which could overflow at the limits.
        if (last == 0 || value > last) {
            // A later LastTime, or the first one, also counts one more day of play. This nested
            // call announces PlayGameDayCount before the new LastTime is stored, so its listeners
            // still read the old time.
            SetStatisticCount(EventID::PlayGameDayCount, SaturatingAdd(GetStatisticCount(EventID::PlayGameDayCount), 1),
                              true);
            statisticsMap[EventID::LastTime] = value;
        }
    }
    // The value is stored before the dispatch because listeners such as onCoinUpdate read it back
    // from the map. The event goes out even when the value is unchanged.
    statisticsMap[id] = value;
    Dispatch(id, triggerLog ? EventParam(true) : EventParam());
}

void GameData::AddStatisticCount(int id, int64_t delta, bool triggerEvent) {
    SetStatisticCount(id, SaturatingAdd(GetStatisticCount(id), delta), triggerEvent);
}

// Keeps a record high. An unset counter compares as 0, so a negative value is not stored for it,
// and an equal value sends no event.
void GameData::MaxStatisticCount(int id, int64_t value) {
    if (GetStatisticCount(id) < value) SetStatisticCount(id, value, true);
}
