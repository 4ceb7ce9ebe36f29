#pragma once
// A finger that goes down and lifts again quickly, close to where it went down.
#include "engine/gestures/Gesture.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class TapRecognizer : public GestureRecognizer<TapGesture> {
public:
    float moveTolerance = 0.3f;  // cm
    float maxDuration = 0.3f;    // s; 0 for no limit

    void Recognize(const std::vector<Touch>& touches, float now) override;
    void LoadFields(Fields& fields) override;

protected:
    void Reset() override { pending_ = false; }

private:
    bool pending_ = false;
    int finger_ = 0;
    Vector2 start_;
    float startTime_ = 0;
};

}  // namespace engine
