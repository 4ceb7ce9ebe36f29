/*
 * Plays out the boosters on the ball in hand and thins or empties the field when a round ends, all
 * through the level controller it holds by reference. The magnet is a chain of timed steps:
 * UseMagnet flies the ball out, MagnetWork pairs equal balls and stretches trails to them, and
 * MagnetEnd gives play back with a new ball. These steps share the level's duringMagnet and
 * canMerge flags, and their delays are tuned to each other. ClearBall likewise starts a blast and
 * leaves the removal to FinishClear.
 */
#include "game/BoosterControl.h"

#include <algorithm>
#include <map>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/CameraCtr.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "services/AnalyticsManager.h"

using namespace engine;

// With no ball in hand the level's random-ball flag is switched off instead; the event is logged
// either way.
void BoosterControl::UseRandomBall() {
    if (PropParam3d* ball = level.GetCurBall()) ball->SetRandomBall();
    else level.setIsRandomBall(false);
    AnalyticsManager::LogEvent("MainscreenColorball");
}

void BoosterControl::SetMagnetBall() {
    if (PropParam3d* ball = level.GetCurBall()) ball->SetMagnetBall();
    else level.setIsMagnet(false);
    AnalyticsManager::LogEvent("MainscreenMagenet");
}

void BoosterControl::CancelProp() {
    if (PropParam3d* ball = level.GetCurBall()) ball->ResetBall(nullptr);
}

void BoosterControl::UseMagnet(Vector3 startPos) {
    Level3d::SendMainWindow(MainWindowMsg::BoostersClickable, false);
    Level3d::SendMainWindow(MainWindowMsg::BoosterDone, std::string(WindowMsgPara::MagnetBtn));
    // ChargeControl::UpdateCharge charges nothing while this is set; MagnetEnd clears it.
    level.duringMagnet = true;
    PropParam3d* magnet = level.GetCurBall();
    if (!magnet) return;
    magnet->transform()->SetPosition(startPos);
    // The callbacks run long after this method has returned and the ball may be gone by then, so
    // they hold a Ref and test it.
    Ref<PropParam3d> ref = magnet;
    // The buttons are switched off again at every update of the flight, so a message that turns
    // them on meanwhile does not last.
    Tween::move(magnet->gameObject(), {0, 0, -2}, 0.8f)
        .setOnUpdate([](float) { Level3d::SendMainWindow(MainWindowMsg::BoostersClickable, false); })
        .setOnComplete([this, ref] {
            if (!ref) return;
            Tween::delayedCall(level.gameObject(), 0.5f, [] {
                if (CameraCtr::Instance) CameraCtr::Instance->MajorShake();
            });
            level.PlayEffect("Effect/effect_magnet_wave", ref->transform()->position(), std::nullopt, 2);
            AnalyticsManager::LogEvent("MainscreenMagenet");
            // Both delays count from the landing. The work starts at 1 s and its merges at 1 + 2.3
            // = 3.3 s, so the magnet is still there for the trails and goes at 4 s, 0.7 s after
            // the merges began.
            Tween::delayedCall(level.gameObject(), 1, [this, ref] { MagnetWork(ref.get()); });
            Tween::delayedCall(level.gameObject(), 4, [this, ref] { MagnetEnd(ref.get()); });
        });
}

// Cuts the chains first, then picks at most one pair per value and merges the pairs after the
// trails have played. canMerge stays false in between. A null magnet only costs the trails:
// pairing and merging still happen.
void BoosterControl::MagnetWork(PropParam3d* magnet) {
    level.canMerge = false;
    std::vector<PropParam3d*> balls = level.FieldBalls();
    for (PropParam3d* ball : balls) ball->CutChain(3);
    std::map<int64_t, PropParam3d*> open;
    std::vector<std::pair<Ref<PropParam3d>, Ref<PropParam3d>>> pairs;
    // `open` holds the ball of each value that waits for a partner. A found pair leaves a null
    // entry behind, which keeps further balls of that value out: 2, 4, 2, 2, 4 gives one pair of
    // 2s and one of 4s, and the third 2 stays. Values of 0 or less never enter the map.
    for (PropParam3d* ball : balls) {
        auto it = open.find(ball->curValue());
        if (it == open.end()) {
            if (ball->curValue() > 0) open[ball->curValue()] = ball;
        } else if (it->second) {
            pairs.emplace_back(it->second, ball);
            it->second = nullptr;
        }
    }
    std::string skinModel = "Ball";
    // A ball id without an entry in the skin table keeps the "Ball" effect.
    if (const auto* skin = GameDataManager::Instance()->t_skinContainer.GetBean(GameData::Singleton()->curUsedBallId))
        skinModel = skin->model();
    std::vector<Ref<GameObject>> lightning;
    for (auto& [a, b] : pairs) {
        // Both trails of a pair reach out together.
        float delay = Random::Range(0.0f, 1.5f);
        for (PropParam3d* end : {a.get(), b.get()}) {
            if (magnet) {
                GameObject* trail =
                    level.PlayMagnetEffectTrail("Effect/effect_trail_citie_01", magnet->transform()->position(),
                                                magnet->transform(), end->GetCurColor());
                if (trail) StretchTrail(trail, magnet, end, delay);
            }
            if (GameObject* fx = ResHelper::InstantiateResourcesModel("Effect/effect_trail_citie_" + skinModel)) {
                fx->transform()->SetParent(end->transform(), false);
                lightning.emplace_back(fx);
            }
        }
    }
    // Merging is allowed again before the pairs are merged. A ball may have gone during the wait,
    // so both ends are tested; the lightning hangs on the balls and may go with them, hence the
    // test there too.
    Tween::delayedCall(level.gameObject(), 2.3f, [this, pairs, lightning] {
        level.canMerge = true;
        for (auto& [a, b] : pairs)
            if (a && b) b->Merge(a.get(), 1.5f);
        Tween::delayedCall(level.gameObject(), 1.5f, [lightning] {
            for (auto& fx : lightning)
                if (fx) ResHelper::DestroyGameObject(fx.get());
        });
    });
}

// Waits `d` seconds, grows the trail to full length, holds it 0.3 s and shrinks it again. The
// length is measured once, at the start, so later movement of the ball is not followed.
void BoosterControl::StretchTrail(GameObject* trail, PropParam3d* magnet, PropParam3d* end, float d) {
    Vector3 from = magnet->transform()->position(), to = end->transform()->position();
    float length = Vector3::Distance(from, to);
    trail->transform()->SetRotation(Quaternion::FromToRotation(Vector3::up(), from - to));
    Vector3 s = trail->transform()->localScale();
    trail->transform()->SetLocalScale({s.x, 0, s.z});
    // Growing and shrinking share what is left of 2 s, so every trail is gone at 2.3 s, when
    // MagnetWork merges: d = 0 gives 1 s each way, d = 1.5 gives 0.25 s.
    float moveTime = (2 - d) * 0.5f;
    Ref<GameObject> ref = trail;
    Tween::delayedCall(trail, d, [ref, length, moveTime, s] {
        if (!ref) return;
        Tween::scale(ref.get(), {s.x, length, s.z}, moveTime).setOnComplete([ref, moveTime, s] {
            if (!ref) return;
            Tween::delayedCall(ref.get(), 0.3f, [ref, moveTime, s] {
                if (ref) Tween::scale(ref.get(), {s.x, 0, s.z}, moveTime);
            });
        });
    });
}

// The flags and buttons are released even when the magnet is already gone, so play goes on in
// either case.
void BoosterControl::MagnetEnd(PropParam3d* magnet) {
    if (magnet) ResHelper::DestroyGameObject(magnet->gameObject());
    level.duringMagnet = false;
    Level3d::SendMainWindow(MainWindowMsg::BoostersClickable, true);
    level.curBall = nullptr;
    level.setIsRandomBall(false);
    level.setIsMagnet(false);
    level.newBall();
}

void BoosterControl::ClearBall(bool keep3) {
    Time::SetTimeScale(1);
    level.PlayEffect("Effect/effect_blast", Vector3::zero(), std::nullopt, 10);
    AudioHelper::Singleton()->Play("explosion", 1, 3);
    Tween::delayedCall(level.gameObject(), 0.5f, [this, keep3] { FinishClear(keep3); });
}

void BoosterControl::FinishClear(bool keep3) {
    GameData* data = GameData::Singleton();
    std::vector<PropParam3d*> balls = level.FieldBalls();
    if (keep3) {
        // Fewer than three balls leave the field, the score and the save as they are; only
        // alreadyDead is lifted.
        if (balls.size() < 3) {
            level.alreadyDead = false;
            return;
        }
        std::vector<PropParam3d*> kept(balls.begin(), balls.begin() + 3);
        // Each ball from the fourth on costs one ball: a smaller kept one whose place it takes, or
        // itself when no kept ball is smaller. Three remain, the largest value among them.
        for (size_t i = 3; i < balls.size(); ++i) {
            PropParam3d* c = balls[i];
            auto smaller =
                std::find_if(kept.begin(), kept.end(), [c](PropParam3d* k) { return k->curValue() < c->curValue(); });
            PropParam3d* gone = c;
            if (smaller != kept.end()) {
                gone = *smaller;
                *smaller = c;
            }
            // Detached first, so the ball is no longer a child of the level when the room value is
            // set and the field saved, whenever the destruction takes effect.
            gone->transform()->SetParent(nullptr);
            ResHelper::DestroyGameObject(gone->gameObject());
        }
        data->setCurScore(0);
    } else {
        Level3d::SendMainWindow(MainWindowMsg::Guide);
        for (PropParam3d* ball : balls) {
            ball->transform()->SetParent(nullptr);
            ResHelper::DestroyGameObject(ball->gameObject());
        }
        level.curMaxValue = 0;
        data->setCurUnlockRoomValue(256);
        level.duringBest = false;
        level.isFirstTouch = true;
        data->setCurScore(0);
        data->setCurTotalScore(0);
        data->setCurLevel(1);
        data->setLockLv(1);
        data->setLockNum(1);
        data->propCoins = 0;
        data->multiPara = 1;
        // The pool is renewed after the largest value and the room value are back at their start,
        // and before newBall makes the first ball of the new round.
        level.updateRandomPool();
        if (level.curBall) ResHelper::DestroyGameObject(level.curBall.get());
        level.curBall = nullptr;
        level.newBall();
    }
    level.setRoomValue();
    level.Save(false);
    level.alreadyDead = false;
}
