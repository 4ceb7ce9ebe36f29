#include "engine/gestures/TapRecognizer.h"

#include "engine/core/Fields.h"

namespace engine {

void TapRecognizer::LoadFields(Fields& fields) {
    fields("moveTolerance", moveTolerance);
    fields("maxDuration", maxDuration);
}

void TapRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    if (!pending_) {
        const Touch* began = FirstBegan(touches);
        if (!began) return;
        pending_ = true;
        finger_ = began->fingerId;
        start_ = began->position;
        startTime_ = now;
    }
    const Touch* touch = FindFinger(touches, finger_);
    const float elapsed = now - startTime_;
    if (!touch || Vector2::Distance(touch->position, start_) > Screen::CentimetresToPixels(moveTolerance) ||
        (maxDuration > 0 && elapsed > maxDuration)) {
        pending_ = false;
        return;
    }
    if (touch->phase != TouchPhase::Ended) return;
    pending_ = false;
    TapGesture g;
    g.phase = GesturePhase::Ended;
    g.fingerId = finger_;
    g.position = touch->position;
    g.startPosition = start_;
    g.elapsedTime = elapsed;
    Raise(g);
}

}  // namespace engine
