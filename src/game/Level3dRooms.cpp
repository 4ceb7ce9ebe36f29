// Rooms, game over, level-ups and the rating prompts; the unlock itself is UnlockSequence's.
#include <cmath>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "game/GameTool.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "game/Room.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/AnalyticsManager.h"
#include "services/FireBaseManager.h"
#include "ui/UIManager.h"
#include "ui/WindowMessages.h"

using namespace engine;

void Level3d::setRoomValue() {
    if (rooms.empty()) return;
    rooms[0]->SetLabel(GameTool::FormatNumber(GameData::Singleton()->curUnlockRoomValue()), true);
}

void Level3d::checkUnlockRoom() {
    unlock.checkUnlockRoom();
}

void Level3d::GameOver() {
    Log::Error("game over");
    // The field stands still while the player chooses; ClearBall() sets time running again.
    Time::SetTimeScale(0);
    bestShown = false;
    // If the window does not open, the main window is told the outcome directly, so the round does
    // not hang without a choice.
    if (!UIManager::Singleton()->OpenWindow("LevelWindow", UILayer::HUD, true, 0))
        SendMainWindow(MainWindowMsg::RoundChoice, std::string("fail"));
    UIManager::Singleton()->SendWindowMessage("LevelWindow", LevelWindowMsg::Fail);
    ++gameOvers;
}

void Level3d::Replay() {
    bestShown = false;
    if (!UIManager::Singleton()->OpenWindow("LevelWindow", UILayer::HUD, true, 0))
        SendMainWindow(MainWindowMsg::RoundChoice, std::string("replay"));
    UIManager::Singleton()->SendWindowMessage("LevelWindow", LevelWindowMsg::Replay);
}

void Level3d::onLevelUp(int, const EventParam&) {
    AudioHelper::Singleton()->Play("levelup", 1, 5);
    UIManager::Singleton()->OpenWindow("LevelWindow", UILayer::HUD, true, 0);
    UIManager::Singleton()->SendWindowMessage("LevelWindow", LevelWindowMsg::LevelUp);
    int chance = FireBaseManager::GetRemoteConfigPara("PlayerLevelUpAdProbability", 50);
    // The draw is at least 1, so a configured chance of 0 never shows an advert; with 50, a draw
    // of 50 shows one and 51 does not.
    if (chance >= Random::Range(1, 101)) AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_levelup);
    AnalyticsManager::LogEvent("UserData", "UserLevel", GameData::Singleton()->curLevel());
    // Our rule for lock waves: one on every lockWaveLevels-th level (and more from the timers, see
    // FieldEvents).
    int level = GameData::Singleton()->curLevel();
    // The first test also guards the remainder: a setting of 0 or 1 means every level, and no
    // division by 0 takes place. With 5, levels 5, 10 and 15 get a wave.
    if (lockWaveLevels <= 1 || level % lockWaveLevels == 0) fieldEvents.LockWave(true);
}

void Level3d::LevelUpContinue() {
    SendMainWindow(MainWindowMsg::ShowLuckyDraw);
    SendMainWindow(MainWindowMsg::DisposeBanner);
}

// Returns true only when the prompt was opened. It is shown at most twice until isCrossDay()
// reports a new day, and never once the player has rated.
bool Level3d::CheckRate() {
    GameData* data = GameData::Singleton();
    if (data->rated) {
        Log::Info("Rated");
        return false;
    }
    // The counter is reset before it is tested, so the first call on a new day can prompt again.
    // It is saved after each change, so a restart does not bring extra prompts.
    if (data->isCrossDay()) {
        Log::Info("Crossday");
        data->commentShownCt = 0;
        data->Save();
    }
    if (data->commentShownCt < 2) {
        UIManager::Singleton()->OpenWindow("CommentWindow", UILayer::HUD1, true, 0);
        data->commentShownCt += 1;
        data->Save();
        return true;
    }
    Log::Info("commentCt:" + std::to_string(data->commentShownCt));
    return false;
}

void Level3d::checkGooglePlayRate(bool levelUp) {
    GameData* data = GameData::Singleton();
    // Acts only on a level-up. Once the "gprate" key exists, the room value must also have reached
    // 1024.
    if (!levelUp || (PlayerPrefs::HasKey("gprate") && data->curUnlockRoomValue() < 1024)) return;
    int stored = PlayerPrefs::GetInt("gpratelevel", 1);
    // Two levels have to pass between prompts. With nothing stored the count starts at 1, so level
    // 2 stays quiet and level 3 prompts; 3 is then stored and the next one comes at level 5.
    if (data->curLevel() - stored > 1) {
        UIManager::Singleton()->OpenWindow("CommentWindow", UILayer::HUD1, true, 0);
        PlayerPrefs::SetInt("gpratelevel", data->curLevel());
        PlayerPrefs::SaveInBackground();
    }
}
