#pragma once
// A finger that goes down and lifts again quickly, close to where it went down.
#include "engine/gestures/Gesture.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class TapRecognizer : public PressRecognizer<TapGesture> {
public:
    float moveTolerance = 0.3f;  // cm
    float maxDuration = 0.3f;    // s; 0 for no limit

    void Recognize(const std::vector<Touch>& touches, float now) override;
    void LoadFields(Fields& fields) override;
};

}  // namespace engine
