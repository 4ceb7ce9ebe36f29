#pragma once
// A bot that plays through the real input path: it presses, drags and lifts the pointer like a
// player, aiming the ball in hand at an equal ball when it can, resolves lost rounds, spins the
// wheel, claims the daily gift, visits the shop and the settings, and quits after its number of drops with a summary.
// The smart bot also takes boosters (from its stock, else after a rewarded advertisement, as the booster buttons do)
// and charges drops; the simple one does neither.
#include <cstdint>

#include "BotPlan.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"

class Autoplay : public engine::EngineSystem {
public:
    static void Start(int drops, bool smart);

    void PollInput() override;
    int order() const override { return -150; }  // before the input system takes the events

private:
    enum class Step { Wait, Booster, Press, Drag, Hold, Lift };
    void Play(engine::InputSystem& input);
    void TakeBooster();
    void ResolveLostRound();
    // Opens the wheel when its button shows, spins it and takes the prize, claims the daily gift,
    // and now and then looks into the shop or the settings, as a player would; true while one of
    // those windows is up.
    bool VisitWindows();
    void CountDrop();
    void Report(bool final) const;

    bool smart_ = true;
    int target_ = 0;
    int drops_ = 0;
    int merges_ = 0;
    int64_t largest_ = 0;
    int seenGameOvers_ = 0;
    int revives_ = 0, restarts_ = 0;
    int wheelClicks_ = 0;
    int nextVisit_ = 0, visits_ = 0;
    bool shopTried_ = false;
    // Boosters: used, of them after an advertisement; drops since the last of each; charged drops.
    int randomUsed_ = 0, magnetsUsed_ = 0, afterAds_ = 0, chargedDrops_ = 0;
    int sinceRandom_ = 1000, sinceMagnet_ = 1000;
    bool boosterPending_ = false;  // a rewarded advertisement is showing
    // The chained share of the field after each drop, summed; and its highest value on fields of ten.
    double chainedShareSum_ = 0, chainedShareMax_ = 0;
    Step step_ = Step::Wait;
    float waitUntil_ = 0;
    BotPlan plan_;
    bool listening_ = false;
};
