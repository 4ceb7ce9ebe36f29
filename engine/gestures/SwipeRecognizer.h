#pragma once
// A quick stroke: the finger lifts within `maxDuration` after moving at least `minDistance` at an
// average speed of at least `minVelocity`.
#include "engine/gestures/Gesture.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class SwipeRecognizer : public PressRecognizer<SwipeGesture> {
public:
    float minDistance = 1.0f;  // cm
    float maxDuration = 0.5f;  // s
    float minVelocity = 5.0f;  // cm/s

    void Recognize(const std::vector<Touch>& touches, float now) override;
    void LoadFields(Fields& fields) override;
};

}  // namespace engine
