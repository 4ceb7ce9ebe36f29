#include "StateDump.h"

#include <fstream>

#include "data/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "ui/WindowDump.h"

using engine::Json;

namespace {

Json BallJson(const PropParam3d& ball) {
    engine::Vector3 p = ball.transform()->position();
    return Json{{"value", ball.curValue()},           {"lastValue", ball.lastValue},   {"pos", {p.x, p.y, p.z}},
                {"lockLv", ball.lockLv()},            {"burning", ball.burning},       {"coinBall", ball.coinBall()},
                {"trailIndex", ball.trailIndex},      {"scale", ball.transform()->localScale().x}};
}

Json GameDataJson() {
    GameData* d = GameData::Singleton();
    Json statistics = Json::object();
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
    out["hand"] = hand ? BallJson(*hand) : Json(nullptr);
    out["curMaxValue"] = level ? level->curMaxValue : 0;
    out["randomPool"] = level ? Json(level->randomPool) : Json::array();
    out["timeScale"] = engine::Time::timeScale();
    out["isUnlocking"] = level && level->isUnlocking;
    out["alreadyDead"] = level && level->alreadyDead;
    out["roomsOpened"] = level ? level->roomsOpened : 0;
    out["gameOvers"] = level ? level->gameOvers : 0;
    out["windows"] = DumpWindows();
    out["log"] = engine::Log::Recent();
    return out;
}

bool WriteStateDump(const std::filesystem::path& path) {
    std::ofstream file(path);
    file << DumpState().dump(2) << '\n';
    if (!file) {
        engine::Log::Error("dump: cannot write " + path.string());
        return false;
    }
    return true;
}
