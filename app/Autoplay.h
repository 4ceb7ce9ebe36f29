#pragma once
// A bot that plays through the real input path: it presses, drags and lifts the pointer like a
// player, aiming the ball in hand at an equal ball when it can, resolves lost rounds, spins the
// wheel and claims the daily gift, and quits after its number of drops with a summary.
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"

class Autoplay : public engine::EngineSystem {
public:
    static void Start(int drops);

    void PollInput() override;
    int order() const override { return -150; }  // before the input system takes the events

private:
    enum class Step { Wait, Press, Drag, Lift };
    void Play(engine::InputSystem& input);
    void Aim();
    void ResolveLostRound();
    // Opens the wheel when its button shows, spins it and takes the prize, and claims the daily
    // gift, as a player would; true while one of them is up.
    bool TakeRewards();
    void Report(bool final) const;

    int target_ = 0;
    int drops_ = 0;
    int merges_ = 0;
    int64_t largest_ = 0;
    int seenGameOvers_ = 0;
    int revives_ = 0, restarts_ = 0;
    int wheelClicks_ = 0;
    Step step_ = Step::Wait;
    float waitUntil_ = 0;
    float aimX_ = 0;
    bool listening_ = false;
};
