// Boosters and field events: random ball, magnet, clearing the field, lock waves and the coin ball.
#include <algorithm>
#include <map>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "game/CameraCtr.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "services/AnalyticsManager.h"
#include "ui/UIManager.h"

using namespace engine;

// The held ball makes the change itself; with no ball in hand only the level's flag is withdrawn.
// The event is logged in both cases, so it counts uses of the button and not balls that changed.
void Level3d::UseRandomBall() {
    if (PropParam3d* ball = GetCurBall()) ball->SetRandomBall();
    else setIsRandomBall(false);
    AnalyticsManager::LogEvent("MainscreenColorball");
}

void Level3d::SetMagnetBall() {
    if (PropParam3d* ball = GetCurBall()) ball->SetMagnetBall();
    else setIsMagnet(false);
    AnalyticsManager::LogEvent("MainscreenMagenet");
}

void Level3d::CancelProp() {
    if (PropParam3d* ball = GetCurBall()) ball->ResetBall(nullptr);
}

// Runs the magnet as a chain of timed steps. The held ball flies to the middle in 0.8 s, the shake
// follows at 1.3 s, MagnetWork() starts at 1.8 s and MagnetEnd() tidies up at 4.8 s. The merges
// that MagnetWork() starts after its own 2.3 s wait begin at 4.1 s, so they are still in flight
// when the next ball arrives.
void Level3d::UseMagnet(Vector3 startPos) {
    SendMainWindow(MainWindowMsg::BoostersClickable, false);
    SendMainWindow(MainWindowMsg::BoosterDone, std::string(WindowMsgPara::MagnetBtn));
    // While this is set the handlers for dragging and releasing ignore the finger, so the magnet
    // cannot be dropped or used twice. MagnetEnd() clears it.
    duringMagnet = true;
    PropParam3d* magnet = GetCurBall();
    if (!magnet) return;
    magnet->transform()->SetPosition(startPos);
    // The callbacks below run seconds later, when the ball may be gone, so they hold a Ref they
    // can test and not the bare pointer.
    Ref<PropParam3d> ref = magnet;
    // The buttons are switched off again on each update of the flight, so that a window that
    // enables them meanwhile does not leave them clickable.
    Tween::move(magnet->gameObject(), {0, 0, -2}, 0.8f)
        .setOnUpdate([](float) { SendMainWindow(MainWindowMsg::BoostersClickable, false); })
        .setOnComplete([this, ref] {
            if (!ref) return;
            Tween::delayedCall(gameObject(), 0.5f, [] {
                if (CameraCtr::Instance) CameraCtr::Instance->MajorShake();
            });
            PlayEffect("Effect/effect_magnet_wave", ref->transform()->position(), std::nullopt, 2);
            AnalyticsManager::LogEvent("MainscreenMagenet");
            // Both calls are tied to the level's object and not to the magnet. If the magnet goes
            // away meanwhile they still run with a null pointer, which both methods accept, and
            // the field gets its next ball.
            Tween::delayedCall(gameObject(), 1, [this, ref] { MagnetWork(ref.get()); });
            Tween::delayedCall(gameObject(), 4, [this, ref] { MagnetEnd(ref.get()); });
        });
}

// Pairs up field balls of equal value, plays the trails and lightning, then lets each pair merge.
void Level3d::MagnetWork(PropParam3d* magnet) {
    // MayMerge() tests this flag, so no contact can start a merge and use up a chosen ball while
    // the effects play. The delayed call below sets it again.
    canMerge = false;
    std::vector<PropParam3d*> balls = FieldBalls();
    // Chains are cut before the pairs are merged, because Merge() gives up when the ball it is
    // called on still has a lock level.
    for (PropParam3d* ball : balls) ball->CutChain(3);
    // Maps a value to the ball still waiting for a partner. After a match the entry stays with a
    // null pointer, so one value gives at most one pair: with 4, 4, 4, 2 the first two 4s pair up,
    // the third finds the null entry and is passed over, and the 2 stays alone. Values of 0 or
    // less are never entered.
    std::map<int64_t, PropParam3d*> open;
    std::vector<std::pair<Ref<PropParam3d>, Ref<PropParam3d>>> pairs;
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
    if (const auto* skin = GameDataManager::Instance()->t_skinContainer.GetBean(GameData::Singleton()->curUsedBallId))
        skinModel = skin->model();
    std::vector<Ref<GameObject>> lightning;
    for (auto& [a, b] : pairs) {
        for (PropParam3d* end : {a.get(), b.get()}) {
            // The trail starts at the magnet, so it needs a living one; the lightning on the ball
            // itself is played either way.
            if (magnet) {
                GameObject* trail = PlayMagnetEffectTrail("Effect/effect_trail_citie_01", magnet->transform()->position(),
                                                          magnet->transform(), end->GetCurColor());
                if (trail) StretchTrail(trail, magnet, end);
            }
            if (GameObject* fx = ResHelper::InstantiateResourcesModel("Effect/effect_trail_citie_" + skinModel)) {
                // As a child of the ball the lightning moves along with it during the merge
                // flight.
                fx->transform()->SetParent(end->transform(), false);
                lightning.emplace_back(fx);
            }
        }
    }
    // The 2.3 s match the full run of StretchTrail(), so the balls set off when the trails have
    // drawn back in.
    Tween::delayedCall(gameObject(), 2.3f, [this, pairs, lightning] {
        // This must come before the loop, since Merge() returns at once while canMerge is false.
        canMerge = true;
        for (auto& [a, b] : pairs)
            if (a && b) b->Merge(a.get(), 1.5f);
        // The wait equals the 1.5 s flight given to Merge(), so the lightning goes when the balls
        // meet. Effects that are already gone are skipped.
        Tween::delayedCall(gameObject(), 1.5f, [lightning] {
            for (auto& fx : lightning)
                if (fx) ResHelper::DestroyGameObject(fx.get());
        });
    });
}

// Lays the trail along the line between ball and magnet and animates only its y scale, from 0 to
// the distance and back to 0.
void Level3d::StretchTrail(GameObject* trail, PropParam3d* magnet, PropParam3d* end) {
    Vector3 from = magnet->transform()->position(), to = end->transform()->position();
    float length = Vector3::Distance(from, to);
    trail->transform()->SetRotation(Quaternion::FromToRotation(Vector3::up(), from - to));
    Vector3 s = trail->transform()->localScale();
    trail->transform()->SetLocalScale({s.x, 0, s.z});
    // A random start keeps the trails from moving in step, yet they all finish together: with d =
    // 1 the trail waits 1 s, grows for 0.5 s, holds for 0.3 s and shrinks for 0.5 s, 2.3 s in all.
    // Any other d gives the same sum, as the two moves together take 2 - d.
    float d = Random::Range(0.0f, 1.5f);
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

void Level3d::MagnetEnd(PropParam3d* magnet) {
    if (magnet) ResHelper::DestroyGameObject(magnet->gameObject());
    duringMagnet = false;
    SendMainWindow(MainWindowMsg::BoostersClickable, true);
    // The held ball was the magnet just destroyed, so the pointer and both flags are emptied
    // before newBall() supplies another.
    curBall = nullptr;
    setIsRandomBall(false);
    setIsMagnet(false);
    newBall();
}

void Level3d::ClearBall(bool keep3) {
    // GameOver() stops time with a scale of 0; it has to run again before the field is cleared and
    // play goes on.
    Time::SetTimeScale(1);
    PlayEffect("Effect/effect_blast", Vector3::zero(), std::nullopt, 10);
    AudioHelper::Singleton()->Play("explosion", 1, 3);
    Tween::delayedCall(gameObject(), 0.5f, [this, keep3] { FinishClear(keep3); });
}

void Level3d::FinishClear(bool keep3) {
    GameData* data = GameData::Singleton();
    std::vector<PropParam3d*> balls = FieldBalls();
    if (keep3) {
        // With fewer than three balls there is nothing to take away: the score stays as it is and
        // nothing is saved.
        if (balls.size() < 3) {
            alreadyDead = false;
            return;
        }
        std::vector<PropParam3d*> kept(balls.begin(), balls.begin() + 3);
        for (size_t i = 3; i < balls.size(); ++i) {
            PropParam3d* c = balls[i];
            auto smaller = std::find_if(kept.begin(), kept.end(), [c](PropParam3d* k) { return k->curValue() < c->curValue(); });
            PropParam3d* gone = c;
            if (smaller != kept.end()) {
                gone = *smaller;
                *smaller = c;
            }
            // isSceneBall() looks at the parent, so a detached ball stops counting as part of the
            // field at once and can no longer merge.
            gone->transform()->SetParent(nullptr);
            ResHelper::DestroyGameObject(gone->gameObject());
        }
        // Only the current score starts again here; level, total score, room value and lock
        // settings are kept, unlike in the full reset below.
        data->setCurScore(0);
    } else {
        SendMainWindow(MainWindowMsg::Guide);
        for (PropParam3d* ball : balls) {
            ball->transform()->SetParent(nullptr);
            ResHelper::DestroyGameObject(ball->gameObject());
        }
        curMaxValue = 0;
        data->setCurUnlockRoomValue(256);
        duringBest = false;
        isFirstTouch = true;
        data->setCurScore(0);
        data->setCurTotalScore(0);
        data->setCurLevel(1);
        data->setLockLv(1);
        data->setLockNum(1);
        data->propCoins = 0;
        data->multiPara = 1;
        updateRandomPool();
        // The held ball is not a child of the level until it is dropped, so it is removed on its
        // own, and curBall is emptied before newBall() runs.
        if (curBall) ResHelper::DestroyGameObject(curBall.get());
        curBall = nullptr;
        newBall();
    }
    // The label is written from the stored room value, so this follows the reset above, and the
    // save comes after both.
    setRoomValue();
    Save(false);
    alreadyDead = false;
}

// Drops an extra chained ball from 15 units above the usual start. It never passes through the
// player's hand, so its colliders, body and parent are set here the way onMouseUp() sets them for
// a released ball.
void Level3d::GenerateLockBall() {
    PropParam3d* ball = MakeBall(0, DrawPoolValue(), 0, -1, false, false);
    if (!ball) return;
    SetColliderTriggers(ball->gameObject(), false);
    if (Rigidbody* rb = ball->body()) {
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
    }
    float r = static_cast<float>(Random::Range(-3, 3));
    ball->transform()->SetPositionAndRotation({ballInitPos.x + r, ballInitPos.y + 15, ballInitPos.z}, Quaternion::identity());
    ball->transform()->SetParent(transform());
    ball->setLockLv(1);
}

// Shuffles a list of indexes and leaves the children in their own order. A level without children
// gives an empty list.
std::vector<int> Level3d::ShuffledChildIndexes() const {
    std::vector<int> order;
    for (int i = 0; i < transform()->childCount(); ++i) order.push_back(i);
    for (int i = static_cast<int>(order.size()) - 1; i >= 1; --i) std::swap(order[i], order[Random::Range(0, i)]);
    return order;
}

void Level3d::LockBall(bool levelUp) {
    GameData* data = GameData::Singleton();
    if (!data->holdShown || state != OprState::Normal || data->curUnlockRoomValue() < 256) return;
    // The wave size passes through 7 as it grows, and a wave that starts at that size makes the
    // chains one level stronger from then on.
    if (data->lockNum() == 7) data->setLockLv(data->lockLv() + 1);
    std::vector<int> order = ShuffledChildIndexes();
    // The wave cannot be larger than the number of children. Coin balls are counted here but
    // skipped below, so fewer balls may be chained.
    int toChain = std::min(static_cast<int>(order.size()), data->lockNum());
    if (toChain > 0 && !data->lockShown) data->lockShown = true;
    for (int index : order) {
        if (toChain <= 0) break;
        auto* ball = transform()->GetChild(index)->gameObject()->GetComponent<PropParam3d>();
        if (!ball || ball->coinBall()) continue;
        // Balls at lock level 3 or more and balls in a merge are passed over without using up the
        // count. With a stored level of 1, a ball at 2 goes to 3 and is left out of later waves.
        if (ball->lockLv() < 3 && !ball->isAbsorb) {
            ball->setLockLv(ball->lockLv() + data->lockLv());
            --toChain;
        }
    }
    if (levelUp) data->setLockNum(data->lockNum() + 1);
}

void Level3d::SetCoinBall() {
    GameData* data = GameData::Singleton();
    if (transform()->childCount() == 0) {
        data->propCoins = 0;
        multiPara = 1;
        return;
    }
    // Integer division rounds down to a multiple of ten: a draw of 47 becomes 4 and then 40.
    data->propCoins = Random::Range(30, 80) / 10 * 10;
    multiPara = Random::Range(3, 9);
    data->multiPara = multiPara;
    // The first ball in shuffled order that is unchained and not yet a coin ball is taken, and the
    // loop ends there.
    for (int index : ShuffledChildIndexes()) {
        auto* ball = transform()->GetChild(index)->gameObject()->GetComponent<PropParam3d>();
        if (ball && !ball->coinBall() && ball->lockLv() == 0) {
            ball->setCoinBall(true);
            break;
        }
    }
}
