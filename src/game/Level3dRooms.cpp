// Rooms, the unlock sequence, game over, level-ups and the rating prompts.
#include <cmath>
#include <limits>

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
#include "ui/MainWindowMsg.h"

using namespace engine;

namespace {

int Log2(int64_t v) {
    int n = 0;
    for (; v > 1; v /= 2) ++n;
    return n;
}


void ShowTrails(PropParam3d* ball, bool shown) {
    if (Transform* trails = ball->transform()->Find("Trails")) trails->gameObject()->SetActive(shown);
}

}  // namespace

void Level3d::setRoomValue() {
    if (rooms.empty()) return;
    rooms[0]->SetLabel(GameTool::FormatNumber(GameData::Singleton()->curUnlockRoomValue()), true);
}

void Level3d::checkUnlockRoom() {
    GameData* data = GameData::Singleton();
    if (isUnlocking || curMaxValue < data->curUnlockRoomValue()) return;
    for (Room* room : rooms) room->SetDeadDetect(false);
    int64_t unlockValue = data->curUnlockRoomValue();
    PropParam3d* target = nullptr;
    for (PropParam3d* ball : FieldBalls())
        if (ball->curValue() == unlockValue) {
            target = ball;
            break;
        }
    // Saved before the unlock value doubles: a game that ends during the unlock has its key ball and
    // the old value, so the next start opens the room again.
    Save(false);
    // Past the largest value there is no next barrier to reach.
    data->setCurUnlockRoomValue(curMaxValue < PropParam3d::LargestValue ? curMaxValue * 2
                                                                        : std::numeric_limits<int64_t>::max());
    Tween::delayedCall(gameObject(), 6, [] { SendMainWindow(14); });
    AnalyticsManager::LogEvent("UserData", "Level", Log2(curMaxValue) - 7);
    if (!target) {
        // No ball holds the old unlock value: no room opens, but the round must still be able to end.
        for (Room* room : rooms) room->SetDeadDetect(true);
        return;
    }
    StartUnlock(target);
}

void Level3d::StartUnlock(PropParam3d* target) {
    isUnlocking = true;
    target->isAbsorb = true;
    Rigidbody* rb = target->body();
    if (rb) rb->SetIsKinematic(true);
    Vector3 label = rooms.empty() || !rooms[0]->textObj ? Vector3{} : rooms[0]->textObj->transform()->position();
    float dir = Random::Range(0, 10) < 5 ? 1.0f : -1.0f;
    float dip = static_cast<float>(Random::Range(10, 20));
    Vector3 p = target->transform()->position();
    if (auto* collider = target->GetComponent<Collider>()) collider->SetEnabled(false);
    if (rb) {
        rb->SetUseGravity(false);
        rb->SetConstraints(rb->constraints() | RigidbodyConstraints::FreezeRotation);
    }
    target->tempOff = true;
    float initScale = target->transform()->localScale().x;
    Ref<PropParam3d> ball = target;
    Tween::move(target->gameObject(), BezierPath({p, p, p, p + Vector3(-3 * dir, 5, 0)}), 1)
        .setEase(Ease::InExpo)
        .setOnUpdate([ball, initScale](float t) {
            if (!ball) return;
            float s = initScale + 0.3f * std::sin(t * Mathf::PI / 2);
            Vector3 cur = ball->transform()->localScale();
            ball->transform()->SetLocalScale({s, s, cur.z});
        })
        .setOnComplete([this, ball, label, dir, dip] {
            if (!ball) return UnlockWithoutBall();
            if (GameObject* fx = PlayEffect("Effect/effect_ball_upgrade", ball->transform()->position(), std::nullopt, 1.2f))
                fx->transform()->SetParent(ball->transform());
            Tween::delayedCall(gameObject(), 0.2f, [this, ball, label, dir, dip] { StrikeBarrier(ball.get(), label, dir, dip); });
        });
}

void Level3d::StrikeBarrier(PropParam3d* target, Vector3 label, float dir, float dip) {
    if (!target) return UnlockWithoutBall();
    Vector3 q = target->transform()->position();
    Ref<PropParam3d> ball = target;
    Tween::move(target->gameObject(), BezierPath({q, q + Vector3(5 * dir, -dip, 0), q + Vector3(8 * dir, -1, 0), label - Vector3(0, 0, 5)}), 0.7f)
        .setEase(Ease::InExpo);
    Tween::scale(target->gameObject(), Vector3::zero(), 0.7f).setEase(Ease::InExpo).setOnComplete([this, ball, label] {
        if (!ball) return UnlockWithoutBall();
        BreakBarrier(ball.get(), label);
    });
}

void Level3d::BreakBarrier(PropParam3d* target, Vector3 label) {
    target->SetTrailEf(-1);
    target->tempOff = false;
    if (Rigidbody* rb = target->body()) {
        rb->SetUseGravity(true);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    }
    PlayEffect("Effect/effect_dangbanposui_02", label, std::nullopt, 1.2f);
    PlayEffect("Effect/effect_dangbanposui_01", label, target->GetCurColor(), 1.2f);
    if (rooms.size() > 1) rooms[1]->SetLabel("", false);
    Ref<PropParam3d> ball = target;
    if (rooms.empty()) return UnlockWithoutBall();
    rooms[0]->Unlock([this, ball] {
        if (ball) {
            ball->UpdateValue(ball->curValue(), false);
            // Its collider comes back with its size: at scale zero it would be a body of no size.
            if (auto* collider = ball->GetComponent<Collider>()) collider->SetEnabled(true);
            if (Rigidbody* rb = ball->body()) rb->SetIsKinematic(false);
            ball->isAbsorb = false;
            ResHelper::DestroyGameObject(ball->gameObject());
        }
        if (cameraObj && roomsPos.size() > 1) {
            Vector3 c = cameraObj->transform()->position();
            Tween::move(cameraObj.get(), {c.x, roomsPos[1].y - 13.9f, c.z}, 1).setOnComplete([this] {
                for (PropParam3d* b : FieldBalls()) ShowTrails(b, false);
            });
        }
        Tween::delayedCall(gameObject(), 1.8f, [this] { RebuildRooms(); });
    });
}

void Level3d::UnlockWithoutBall() { RebuildRooms(); }

void Level3d::RebuildRooms() {
    SendMainWindow(6, int64_t{0});
    for (Room* room : rooms) room->SetDeadDetect(true);
    int64_t smallest = randomPool.empty() ? 0 : randomPool[0];
    for (PropParam3d* ball : FieldBalls())
        if (ball->curValue() > 0 && ball->curValue() < smallest) {
            ball->transform()->SetParent(nullptr);
            ResHelper::DestroyGameObject(ball->gameObject());
        }
    if (!rooms.empty()) {
        std::rotate(rooms.begin(), rooms.begin() + 1, rooms.end());
        for (size_t i = 0; i < rooms.size() && i < roomsPos.size(); ++i) {
            rooms[i]->transform()->SetPosition(roomsPos[i]);
            rooms[i]->Lock();
        }
    }
    float shift = roomsPos.size() > 1 ? roomsPos[0].y - roomsPos[1].y : 0;
    for (PropParam3d* ball : FieldBalls()) {
        Vector3 p = ball->transform()->position();
        ball->transform()->SetPosition({p.x, p.y + shift, p.z});
    }
    if (cameraObj) cameraObj->transform()->SetPosition(camInitPos);
    isUnlocking = false;
    setRoomValue();
    for (PropParam3d* ball : FieldBalls()) ShowTrails(ball, true);
    GameData* data = GameData::Singleton();
    int id = EventID::BallPassLevelCount + data->curUsedBallId;
    data->AddStatisticCount(id, 1, true);
    AnalyticsManager::LogEvent("UserData", "PassLevelUserSkin" + std::to_string(data->curUsedBallId),
                               data->GetStatisticCount(id));
    ++roomsOpened;
    // Our rule for the coin ball: every opened room puts one on the field.
    SetCoinBall();
    autosave.Request();
}

void Level3d::GameOver() {
    Log::Error("game over");
    Time::SetTimeScale(0);
    bestShown = false;
    UIManager::Singleton()->OpenWindow("LevelWindow", UILayer::HUD, true, 0);
    UIManager::Singleton()->SendWindowMessage("LevelWindow", 2);
    ++gameOvers;
}

void Level3d::Replay() {
    bestShown = false;
    UIManager::Singleton()->OpenWindow("LevelWindow", UILayer::HUD, true, 0);
    UIManager::Singleton()->SendWindowMessage("LevelWindow", 3);
}

void Level3d::onLevelUp(int, const EventParam&) {
    AudioHelper::Singleton()->Play("levelup", 1, 5);
    UIManager::Singleton()->OpenWindow("LevelWindow", UILayer::HUD, true, 0);
    UIManager::Singleton()->SendWindowMessage("LevelWindow", 1);
    int chance = FireBaseManager::GetRemoteConfigPara("PlayerLevelUpAdProbability", 50);
    if (chance >= Random::Range(1, 101)) AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_levelup);
    AnalyticsManager::LogEvent("UserData", "UserLevel", GameData::Singleton()->curLevel());
    // Our rule for lock waves: one on every level-up (and more from the timers, see UpdateTimers).
    LockBall(true);
}

void Level3d::LevelUpContinue() {
    SendMainWindow(14);
    SendMainWindow(16);
}

bool Level3d::CheckRate() {
    GameData* data = GameData::Singleton();
    if (data->rated) {
        Log::Info("Rated");
        return false;
    }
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
    if (!levelUp || (PlayerPrefs::HasKey("gprate") && data->curUnlockRoomValue() < 1024)) return;
    int stored = PlayerPrefs::GetInt("gpratelevel", 1);
    if (data->curLevel() - stored > 1) {
        UIManager::Singleton()->OpenWindow("CommentWindow", UILayer::HUD1, true, 0);
        PlayerPrefs::SetInt("gpratelevel", data->curLevel());
        PlayerPrefs::SaveInBackground();
    }
}
