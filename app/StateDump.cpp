/*
 * Collects the state of both game modes into one JSON object, which is either written to a file
 * for reading or hashed for comparison. DumpState is the single source: WriteStateDump prints it
 * indented, and StateHash hashes it in compact form without the log. A field added to or changed
 * in the dump therefore changes the hash, and recordings made earlier no longer match. Modes that
 * are not running give nulls, zeros or empty lists, so the keys stay the same.
 */
#include "StateDump.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "data/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "game/flat/Level.h"
#include "game/flat/PropParam.h"
#include "ui/WindowDump.h"

using engine::Json;

namespace {

Json BallJson(const PropParam3d& ball) {
    engine::Vector3 p = ball.transform()->position();
    return Json{{"value", ball.curValue()},      {"lastValue", ball.lastValue},
                {"pos", {p.x, p.y, p.z}},        {"lockLv", ball.lockLv()},
                {"burning", ball.burning},       {"coinBall", ball.coinBall()},
                {"trailIndex", ball.trailIndex}, {"scale", ball.transform()->localScale().x}};
}

Json GameDataJson() {
    GameData* d = GameData::Singleton();
    Json statistics = Json::object();
    // JSON object keys are text, so the numeric ids are converted: id 7 becomes \"7\".
    for (auto& [id, value] : d->statisticsMap) statistics[std::to_string(id)] = value;
    return Json{{"curScore", d->curScore()},
                {"curTotalScore", d->curTotalScore()},
                {"bestScore", d->bestScore()},
                {"curLevel", d->curLevel()},
                {"curUnlockRoomValue", d->curUnlockRoomValue()},
                {"levelNeedScore", d->levelNeedScore},
                {"propCoins", d->propCoins},
                {"multiPara", d->multiPara},
                {"lockNum", d->lockNum()},
                {"lockLv", d->lockLv()},
                {"audioToggle", d->audioToggle()},
                {"shakeToggle", d->shakeToggle},
                {"dragShown", d->dragShown},
                {"holdShown", d->holdShown},
                {"lockShown", d->lockShown},
                {"mergeShown", d->mergeShown},
                {"rated", d->rated},
                {"statistics", statistics}};
}

// The flat mode's field, hand and tool, while it plays.
Json FlatJson() {
    Level* level = Level::Instance;
    // A null here tells that the flat mode is not running, unlike an empty field, which means it
    // runs without balls.
    if (!level) return nullptr;
    auto ball = [](const PropParam& b) {
        engine::Vector3 p = b.transform()->position();
        return Json{{"value", b.value}, {"pos", {p.x, p.y, p.z}}};
    };
    Json field = Json::array();
    for (PropParam* b : level->FieldBalls()) field.push_back(ball(*b));
    PropParam* hand = level->GetCurBall();
    return Json{{"field", field},
                {"hand", hand ? ball(*hand) : Json(nullptr)},
                {"zhui", level->state == Level::OprState::Zhui}};
}

}  // namespace

Json DumpState() {
    Json out = Json::object();
    out["gameData"] = GameDataJson();
    Level3d* level = Level3d::Instance;
    Json field = Json::array();
    if (level)
        for (PropParam3d* ball : level->FieldBalls()) field.push_back(BallJson(*ball));
    out["field"] = field;
    PropParam3d* hand = level ? level->GetCurBall() : nullptr;
    // Both branches must be Json for the conditional to compile, hence the wrapped nullptr.
    out["hand"] = hand ? BallJson(*hand) : Json(nullptr);
    out["curMaxValue"] = level ? level->curMaxValue : 0;
    out["randomPool"] = level ? Json(level->randomPool) : Json::array();
    out["timeScale"] = engine::Time::timeScale();
    out["isUnlocking"] = level && level->isUnlocking;
    out["alreadyDead"] = level && level->alreadyDead;
    out["roomsOpened"] = level ? level->roomsOpened : 0;
    out["gameOvers"] = level ? level->gameOvers : 0;
    out["windows"] = DumpWindows();
    out["flat"] = FlatJson();
    out["log"] = engine::Log::Recent();
    return out;
}

std::string StateHash() {
    Json state = DumpState();
    // Log lines can differ between runs that played alike: Replay::RestoreFiles, for one, logs its
    // data folder, whose name may hold the process id.
    state.erase("log");
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    // Read as unsigned char, a byte such as 0xC3 stays 195; a signed char would be negative and
    // flip the high bits of the hash too. Without the replace handler, bad UTF-8 would make dump
    // throw.
    for (unsigned char c : state.dump(-1, ' ', false, Json::error_handler_t::replace)) {
        hash ^= c;
        // The product wraps at 64 bits, which unsigned arithmetic defines and this hash needs.
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero. Small values are padded, so 0xab gives 00000000000000ab
    // and the length never varies.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool WriteStateDump(const std::filesystem::path& path) {
    std::ofstream file(path);
    // Log lines may carry any bytes (a script line, a folder name): bad UTF-8 becomes U+FFFD.
    file << DumpState().dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    // A file that failed to open is caught here as well, since the failed stream ignores the
    // output.
    if (!file) {
        engine::Log::Error("dump: cannot write " + path.string());
        return false;
    }
    return true;
}
