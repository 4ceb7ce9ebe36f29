#include "BotPlan.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"

using namespace engine;

namespace {

// A pile whose top is this high is a few balls short of the dead zone (3 to 5.5): time to save it.
constexpr float kHighPile = 0.0f;
// Slower than this a ball counts as resting on the pile.
constexpr float kResting = 1.0f;
// How close a chained ball must be to the partner for a burst to reach it (the normal blast radius).
constexpr float kBurstReach = 3.0f;
// A ball on top this large is worth a random ball even on a low pile.
constexpr int64_t kWorthARandomBall = 128;
// Drops between two uses of the same booster.
constexpr int kRandomGap = 40;
constexpr int kMagnetGap = 60;

float TopOf(const PropParam3d* ball) {
    return ball->transform()->position().y + ball->transform()->localScale().y * 0.5f;
}

bool Free(const PropParam3d* ball) {
    return ball->curValue() > 0 && !ball->isAbsorb && ball->lockLv() == 0;
}

// The highest free ball of this value, or null.
PropParam3d* HighestEqual(const std::vector<PropParam3d*>& balls, int64_t value) {
    PropParam3d* best = nullptr;
    for (PropParam3d* ball : balls)
        if (Free(ball) && ball->curValue() == value &&
            (!best || ball->transform()->position().y > best->transform()->position().y))
            best = ball;
    return best;
}

// The largest free ball among the highest few: what a random ball dropped on the pile can reach.
PropParam3d* LargestOnTop(std::vector<PropParam3d*> balls) {
    std::sort(balls.begin(), balls.end(), [](PropParam3d* a, PropParam3d* b) { return TopOf(a) > TopOf(b); });
    PropParam3d* best = nullptr;
    for (size_t i = 0; i < balls.size() && i < 6; ++i)
        if (Free(balls[i]) && (!best || balls[i]->curValue() > best->curValue())) best = balls[i];
    return best;
}

bool ChainedNear(const std::vector<PropParam3d*>& balls, const PropParam3d* partner) {
    for (PropParam3d* ball : balls)
        if (ball->lockLv() > 0 &&
            Vector3::Distance(ball->transform()->position(), partner->transform()->position()) < kBurstReach)
            return true;
    return false;
}

float Jitter(float x, float border) {
    return std::clamp(x + Random::Range(-0.15f, 0.15f), -border, border);
}

}  // namespace

FieldReading ReadField(const Level3d& level) {
    FieldReading reading;
    std::map<int64_t, int> free;
    for (PropParam3d* ball : level.FieldBalls()) {
        ++reading.balls;
        if (ball->lockLv() > 0) ++reading.chained;
        if (Free(ball) && ++free[ball->curValue()] == 2) reading.hasPair = true;
        // The pile is what rests: a ball still falling from the hand is no danger.
        Rigidbody* body = ball->body();
        if (!body || body->velocity().magnitude() < kResting) reading.top = std::max(reading.top, TopOf(ball));
    }
    return reading;
}

BotPlan PlanDrop(const Level3d& level, bool smart, int dropsSinceRandom, int dropsSinceMagnet) {
    BotPlan plan;
    PropParam3d* hand = level.GetCurBall();
    std::vector<PropParam3d*> balls = level.FieldBalls();
    PropParam3d* partner = hand ? HighestEqual(balls, hand->curValue()) : nullptr;
    plan.aimX = partner ? partner->transform()->position().x : Random::Range(-level.border + 0.5f, level.border - 0.5f);
    if (smart && hand && hand->curValue() > 0) {
        FieldReading field = ReadField(level);
        bool high = field.top > kHighPile;
        if (dropsSinceMagnet >= kMagnetGap &&
            ((field.chained >= 4 && field.chained * 5 >= field.balls) || (high && field.hasPair))) {
            plan.booster = Booster::Magnet;
            plan.aimX = 0;
            return plan;
        }
        PropParam3d* target = partner ? nullptr : LargestOnTop(balls);
        if (target && dropsSinceRandom >= kRandomGap && (high || target->curValue() >= kWorthARandomBall)) {
            plan.booster = Booster::RandomBall;
            partner = target;
            plan.aimX = target->transform()->position().x;
        }
        if (partner && ChainedNear(balls, partner) && Config::Instance)
            plan.holdSeconds = Config::Instance->chargeProp.chargeParams[0].chargeTime + 0.15f;
    }
    plan.aimX = Jitter(plan.aimX, level.border);
    return plan;
}
