#pragma once
// One finger moving across the screen: starts once the finger has moved `moveTolerance` centimetres
// from where it went down, and ends when it lifts.
#include "engine/gestures/Gesture.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class DragRecognizer : public GestureRecognizer<DragGesture> {
public:
    float moveTolerance = 0.1f;  // cm

    void Recognize(const std::vector<Touch>& touches, float now) override;
    void LoadFields(Fields& fields) override;

protected:
    void Reset() override { state_ = State::Idle; }

private:
    enum class State { Idle, Pending, Dragging };
    void Report(GesturePhase phase, Vector2 position, Vector2 delta, float now);

    State state_ = State::Idle;
    int finger_ = 0;
    Vector2 start_, last_;
    float startTime_ = 0;
};

}  // namespace engine
