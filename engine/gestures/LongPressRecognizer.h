#pragma once
// A finger held still for `duration` seconds; reported once, while the finger is still down.
#include "engine/gestures/Gesture.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class LongPressRecognizer : public PressRecognizer<LongPressGesture> {
public:
    float duration = 0.5f;       // s
    float moveTolerance = 0.3f;  // cm

    void Recognize(const std::vector<Touch>& touches, float now) override;
    void LoadFields(Fields& fields) override;
};

}  // namespace engine
