/*
 * Times and carries out the events that disturb the field: single chained balls that drop in,
 * waves that chain balls already there, and the coin ball. Tick advances the level's timers and
 * drops the balls, and CheckLockWave reads the same timers, so it relies on Tick being called.
 * Waves go through LockWave to LockBall, with ChainRoom limiting how many balls they may chain.
 * How strong and how wide a wave is comes from lockLv and lockNum in GameData.
 */
#include "game/FieldEvents.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"

using namespace engine;

void FieldEvents::Tick(float dt) {
    level.lockGap += dt;
    level.chillTime += dt;
    level.lockBallsFallTime += dt;
    // The scene's Config sets the gaps; 0 switches an event off. Both run only while the player is
    // active (touched within the last 10 s) and the field is not chained up to lockWaveMaxShare.
    Config* config = Config::Instance;
    float fallGap = config ? config->locakBallsFallGap : 0;
    if (level.lockBallsFallTime > fallGap) {
        // Restarted even when no ball drops, so a full field is asked again only after another
        // whole gap.
        level.lockBallsFallTime = 0;
        if (fallGap > 0 && (level.lockWaveMaxShare >= 1 || ChainRoom() > 0)) GenerateLockBall();
    }
}

void FieldEvents::CheckLockWave() {
    Config* config = Config::Instance;
    float lockWaveGap = config ? config->lockBallGap : 0;
    if (level.chillTime < 10) {
        if (level.lockGap > lockWaveGap) {
            level.lockGap = 0;
            if (lockWaveGap > 0) LockWave(false);
        }
    } else {
        // Idle time does not count: after a pause both events need their full gap again.
        level.lockGap = 0;
        level.lockBallsFallTime = 0;
    }
}

void FieldEvents::GenerateLockBall() {
    PropParam3d* ball = level.MakeBall(0, level.DrawPoolValue(), 0, PropParam3d::ValueTrail, false, false);
    if (!ball) return;
    // The ball is made solid and handed to physics here, because it falls in on its own instead of
    // being dropped by the player.
    level.SetColliderTriggers(ball->gameObject(), false);
    if (Rigidbody* rb = ball->body()) {
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
    }
    float r = static_cast<float>(Random::Range(-3, 3));
    ball->transform()->SetPositionAndRotation({level.ballInitPos.x + r, level.ballInitPos.y + 15, level.ballInitPos.z},
                                              Quaternion::identity());
    ball->transform()->SetParent(level.transform());
    ball->setLockLv(1);
}

// Shuffles indexes, not the children themselves, so the order under the level's transform stays as
// it is.
std::vector<int> FieldEvents::ShuffledChildIndexes() const {
    std::vector<int> order;
    for (int i = 0; i < level.transform()->childCount(); ++i) order.push_back(i);
    for (int i = static_cast<int>(order.size()) - 1; i >= 1; --i) std::swap(order[i], order[Random::Range(0, i)]);
    return order;
}

void FieldEvents::LockBall(bool levelUp) {
    GameData* data = GameData::Singleton();
    if (!data->holdShown || level.state != OprState::Normal || data->curUnlockRoomValue() < 256) return;
    if (data->lockNum() == 7) data->setLockLv(data->lockLv() + 1);
    std::vector<int> order = ShuffledChildIndexes();
    // lockNum is the wish; the number of children and the room left by ChainRoom cap it.
    int toChain = std::min(static_cast<int>(order.size()), data->lockNum());
    // Our tuning: a wave stops where the chained share of the field would pass lockWaveMaxShare.
    if (level.lockWaveMaxShare < 1) toChain = std::min(toChain, std::max(0, ChainRoom()));
    if (toChain > 0 && !data->lockShown) data->lockShown = true;
    for (int index : order) {
        if (toChain <= 0) break;
        auto* ball = level.transform()->GetChild(index)->gameObject()->GetComponent<PropParam3d>();
        if (!ball || ball->coinBall()) continue;
        // Balls already at chain level 3 or above are passed over and use up none of the count.
        // The others gain the wave's whole strength at once: level 1 plus a lockLv of 2 gives 3.
        if (ball->lockLv() < 3 && !ball->isAbsorb) {
            ball->setLockLv(ball->lockLv() + data->lockLv());
            --toChain;
        }
    }
    if (levelUp) data->setLockNum(data->lockNum() + 1);
}

// Balls that may still be chained, rounded down: a share of 0.5 with 9 balls, 3 of them chained,
// gives 4 - 3 = 1. The result is negative once the field is over its share, so callers compare or
// clamp it.
int FieldEvents::ChainRoom() const {
    std::vector<PropParam3d*> balls = level.FieldBalls();
    auto chained = std::count_if(balls.begin(), balls.end(), [](PropParam3d* b) { return b->lockLv() > 0; });
    return static_cast<int>(level.lockWaveMaxShare * static_cast<float>(balls.size())) - static_cast<int>(chained);
}

void FieldEvents::LockWave(bool levelUp) {
    // A field chained enough already gets no wave, and the waves do not grow meanwhile.
    if (level.lockWaveMaxShare < 1 && ChainRoom() <= 0) return;
    LockBall(levelUp);
}

void FieldEvents::SetCoinBall() {
    GameData* data = GameData::Singleton();
    if (level.transform()->childCount() == 0) {
        data->propCoins = 0;
        level.multiPara = 1;
        return;
    }
    // Integer division cuts the amount to a multiple of ten: 57 becomes 50.
    data->propCoins = Random::Range(30, 80) / 10 * 10;
    level.multiPara = Random::Range(3, 9);
    data->multiPara = level.multiPara;
    for (int index : ShuffledChildIndexes()) {
        auto* ball = level.transform()->GetChild(index)->gameObject()->GetComponent<PropParam3d>();
        // Only an unchained ball qualifies, and LockBall passes over coin balls in turn, so
        // neither puts coins and a chain on the same ball.
        if (ball && !ball->coinBall() && ball->lockLv() == 0) {
            ball->setCoinBall(true);
            break;
        }
    }
}
