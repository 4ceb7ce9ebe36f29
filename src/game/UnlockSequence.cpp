/*
 * Runs the opening of a room as a chain of timed steps on the level's shared state.
 * checkUnlockRoom() decides and saves, then StartUnlock(), StrikeBarrier() and BreakBarrier()
 * follow one another through tween callbacks, and RebuildRooms() resets the field.
 * level.isUnlocking is set in StartUnlock() and cleared in RebuildRooms(), so a path that leaves
 * the chain early has to reach RebuildRooms() too; UnlockWithoutBall() is that exit. The ball can
 * be destroyed between steps, so the callbacks hold it as a Ref and test it.
 */
#include "game/UnlockSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/ResHelper.h"
#include "data/GameData.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "game/Room.h"
#include "services/AnalyticsManager.h"

using namespace engine;

namespace {

// Rounds down: 1024 gives 10 and 1500 also gives 10. Values of 1 or less give 0.
int Log2(int64_t v) {
    int n = 0;
    for (; v > 1; v /= 2) ++n;
    return n;
}

void ShowTrails(PropParam3d* ball, bool shown) {
    if (Transform* trails = ball->transform()->Find("Trails")) trails->gameObject()->SetActive(shown);
}

}  // namespace

void UnlockSequence::checkUnlockRoom() {
    GameData* data = GameData::Singleton();
    if (level.isUnlocking || level.curMaxValue < data->curUnlockRoomValue()) return;
    // The end-of-round check is off during the unlock. Both ways out turn it on again: the branch
    // without a target below, and RebuildRooms().
    for (Room* room : level.rooms) room->SetDeadDetect(false);
    int64_t unlockValue = data->curUnlockRoomValue();
    PropParam3d* target = nullptr;
    // The largest value may already be past the unlock value, so a ball holding exactly that
    // number is not certain to exist. The first match is taken.
    for (PropParam3d* ball : level.FieldBalls())
        if (ball->curValue() == unlockValue) {
            target = ball;
            break;
        }
    // Saved before the unlock value doubles: a game that ends during the unlock has its key ball and
    // the old value, so the next start opens the room again.
    level.Save(false);
    // Past the largest value there is no next barrier to reach.
    data->setCurUnlockRoomValue(level.curMaxValue < PropParam3d::LargestValue ? level.curMaxValue * 2
                                                                              : std::numeric_limits<int64_t>::max());
    // Runs on its own timer, whether or not a target ball was found.
    Tween::delayedCall(level.gameObject(), 6, [] { Level3d::SendMainWindow(MainWindowMsg::ShowLuckyDraw); });
    // A largest value of 1024 is logged as 10 - 7 = 3.
    AnalyticsManager::LogEvent("UserData", "Level", Log2(level.curMaxValue) - 7);
    if (!target) {
        // No ball holds the old unlock value: no room opens, but the round must still be able to end.
        for (Room* room : level.rooms) room->SetDeadDetect(true);
        return;
    }
    StartUnlock(target);
}

void UnlockSequence::StartUnlock(PropParam3d* target) {
    level.isUnlocking = true;
    target->isAbsorb = true;
    Rigidbody* rb = target->body();
    // From here the tweens alone move the ball; physics takes no part until the barrier is open.
    if (rb) rb->SetIsKinematic(true);
    Vector3 label =
        level.rooms.empty() || !level.rooms[0]->textObj ? Vector3{} : level.rooms[0]->textObj->transform()->position();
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
    // The raw pointer must not be captured by the callbacks, which run up to a second later.
    Ref<PropParam3d> ball = target;
    // Three of the four path points lie on the ball, so it lingers at the start and then goes 5 up
    // and 3 to one side. The strike swings to the opposite side, as both steps share dir.
    Tween::move(target->gameObject(), BezierPath({p, p, p, p + Vector3(-3 * dir, 5, 0)}), 1)
        .setEase(Ease::InExpo)
        .setOnUpdate([ball, initScale](float t) {
            if (!ball) return;
            // Grows along a quarter sine: a scale of 1 is about 1.21 at t = 0.5 and 1.3 at t = 1.
            // Only x and y change.
            float s = initScale + 0.3f * std::sin(t * Mathf::PI / 2);
            Vector3 cur = ball->transform()->localScale();
            ball->transform()->SetLocalScale({s, s, cur.z});
        })
        .setOnComplete([this, ball, label, dir, dip] {
            if (!ball) return UnlockWithoutBall();
            if (GameObject* fx =
                    level.PlayEffect("Effect/effect_ball_upgrade", ball->transform()->position(), std::nullopt, 1.2f))
                fx->transform()->SetParent(ball->transform());
            Tween::delayedCall(level.gameObject(), 0.2f,
                               [this, ball, label, dir, dip] { StrikeBarrier(ball.get(), label, dir, dip); });
        });
}

void UnlockSequence::StrikeBarrier(PropParam3d* target, Vector3 label, float dir, float dip) {
    if (!target) return UnlockWithoutBall();
    Vector3 q = target->transform()->position();
    Ref<PropParam3d> ball = target;
    Tween::move(target->gameObject(),
                BezierPath({q, q + Vector3(5 * dir, -dip, 0), q + Vector3(8 * dir, -1, 0), label - Vector3(0, 0, 5)}),
                0.7f)
        .setEase(Ease::InExpo);
    // Move and shrink both last 0.7 s, so the ball reaches the label as its size reaches zero.
    // Only the shrink carries the sequence on.
    Tween::scale(target->gameObject(), Vector3::zero(), 0.7f).setEase(Ease::InExpo).setOnComplete([this, ball, label] {
        if (!ball) return UnlockWithoutBall();
        BreakBarrier(ball.get(), label);
    });
}

void UnlockSequence::BreakBarrier(PropParam3d* target, Vector3 label) {
    target->SetTrailEf(-1);
    target->tempOff = false;
    // Gravity is back on here, but the body stays kinematic until the room's Unlock callback.
    if (Rigidbody* rb = target->body()) {
        rb->SetUseGravity(true);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    }
    level.PlayEffect("Effect/effect_dangbanposui_02", label, std::nullopt, 1.2f);
    level.PlayEffect("Effect/effect_dangbanposui_01", label, target->GetCurColor(), 1.2f);
    if (level.rooms.size() > 1) level.rooms[1]->SetLabel("", false);
    Ref<PropParam3d> ball = target;
    if (level.rooms.empty()) return UnlockWithoutBall();
    // The collider, the kinematic flag and isAbsorb, all changed in StartUnlock(), are put back
    // before the ball goes to ResHelper.
    level.rooms[0]->Unlock([this, ball] {
        if (ball) {
            ball->UpdateValue(ball->curValue(), false);
            // Its collider comes back with its size: at scale zero it would be a body of no size.
            if (auto* collider = ball->GetComponent<Collider>()) collider->SetEnabled(true);
            if (Rigidbody* rb = ball->body()) rb->SetIsKinematic(false);
            ball->isAbsorb = false;
            ResHelper::DestroyGameObject(ball->gameObject());
        }
        if (level.cameraObj && level.roomsPos.size() > 1) {
            Vector3 c = level.cameraObj->transform()->position();
            // The camera arrives after 1 s and the trails are hidden then. The rebuild starts at
            // 1.8 s, so the balls jump to their new places with their trails off.
            Tween::move(level.cameraObj.get(), {c.x, level.roomsPos[1].y - 13.9f, c.z}, 1).setOnComplete([this] {
                for (PropParam3d* b : level.FieldBalls()) ShowTrails(b, false);
            });
        }
        Tween::delayedCall(level.gameObject(), 1.8f, [this] { RebuildRooms(); });
    });
}

void UnlockSequence::UnlockWithoutBall() {
    RebuildRooms();
}

void UnlockSequence::RebuildRooms() {
    Level3d::SendMainWindow(MainWindowMsg::Unlocking, int64_t{0});
    for (Room* room : level.rooms) room->SetDeadDetect(true);
    // With a first pool entry of 4, a ball of 2 goes and a ball of 4 stays. An empty pool gives 0
    // and removes nothing; balls with a value of 0 or less are spared.
    int64_t smallest = level.randomPool.empty() ? 0 : level.randomPool[0];
    for (PropParam3d* ball : level.FieldBalls())
        if (ball->curValue() > 0 && ball->curValue() < smallest) {
            ball->transform()->SetParent(nullptr);
            ResHelper::DestroyGameObject(ball->gameObject());
        }
    if (!level.rooms.empty()) {
        // Rooms A, B, C become B, C, A: the opened room goes to the back of the queue and is
        // locked again, and B takes the first position.
        std::rotate(level.rooms.begin(), level.rooms.begin() + 1, level.rooms.end());
        for (size_t i = 0; i < level.rooms.size() && i < level.roomsPos.size(); ++i) {
            level.rooms[i]->transform()->SetPosition(level.roomsPos[i]);
            level.rooms[i]->Lock();
        }
    }
    // The balls move by the same distance as the second room does on becoming the first, so they
    // keep their place in it. With the positions at y = 0 and y = -20 the shift is +20.
    float shift = level.roomsPos.size() > 1 ? level.roomsPos[0].y - level.roomsPos[1].y : 0;
    for (PropParam3d* ball : level.FieldBalls()) {
        Vector3 p = ball->transform()->position();
        ball->transform()->SetPosition({p.x, p.y + shift, p.z});
    }
    if (level.cameraObj) level.cameraObj->transform()->SetPosition(level.camInitPos);
    // Only now can checkUnlockRoom() start another unlock.
    level.isUnlocking = false;
    level.setRoomValue();
    for (PropParam3d* ball : level.FieldBalls()) ShowTrails(ball, true);
    GameData* data = GameData::Singleton();
    // One counter for each ball skin: the skin's id is added to the base event id.
    int id = EventID::BallPassLevelCount + data->curUsedBallId;
    data->AddStatisticCount(id, 1, true);
    AnalyticsManager::LogEvent("UserData", "PassLevelUserSkin" + std::to_string(data->curUsedBallId),
                               data->GetStatisticCount(id));
    ++level.roomsOpened;
    // Our rule for the coin ball: every opened room puts one on the field.
    level.SetCoinBall();
    level.autosave.Request();
}
