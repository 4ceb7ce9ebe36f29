#pragma once
// Two fingers moving apart or together: starts once their gap has changed by `minDelta`
// centimetres, and ends when either finger lifts.
#include "engine/gestures/Gesture.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class PinchRecognizer : public GestureRecognizer<PinchGesture> {
public:
    float minDelta = 0.3f;  // cm

    void Recognize(const std::vector<Touch>& touches, float now) override;
    void LoadFields(Fields& fields) override;

protected:
    void Reset() override { state_ = State::Idle; }

private:
    enum class State { Idle, Pending, Pinching };
    void Report(GesturePhase phase, Vector2 position, float gap, float delta, float now);

    State state_ = State::Idle;
    int first_ = 0, second_ = 0;
    Vector2 start_, last_;
    float startGap_ = 0, lastGap_ = 0, startTime_ = 0;
};

}  // namespace engine
