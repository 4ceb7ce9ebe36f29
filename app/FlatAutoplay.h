#pragma once
// The flat mode's bot: it plays through the real input path like a player, aiming the ball in hand
// at an equal ball when there is one, and taking up the spike (Z) on the highest ball when a drop is
// refused or the pile grows too high; it quits after its number of drops with a summary.
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class FlatAutoplay : public engine::EngineSystem {
public:
    static void Start(int drops);

    void PollInput() override;
    int order() const override { return -150; }  // before the input system takes the events

private:
    enum class Step { Wait, Press, Drag, Lift, Check, Spike, SpikePress, SpikeLift };
    void Aim();
    bool WantsSpike() const;
    void Report(bool final) const;

    int target_ = 0;
    int drops_ = 0;
    int refused_ = 0;
    int spikes_ = 0;
    int spikedAt_ = -1;  // the drop count at the last spike
    int startBalls_ = -1;
    int64_t largest_ = 0;
    bool lastRefused_ = false;
    const void* lifted_ = nullptr;  // the ball let go of, to tell a refused drop
    Step step_ = Step::Wait;
    float waitUntil_ = 0;
    float aimX_ = 0;
    engine::Vector2 spikeAt_;
};
