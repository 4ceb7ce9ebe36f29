#include "engine/gestures/LongPressRecognizer.h"

#include "engine/core/Fields.h"

namespace engine {

void LongPressRecognizer::LoadFields(Fields& fields) {
    fields("duration", duration);
    fields("moveTolerance", moveTolerance);
}

void LongPressRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    if (!pending_) {
        const Touch* began = FirstBegan(touches);
        if (!began) return;
        pending_ = true;
        finger_ = began->fingerId;
        start_ = began->position;
        startTime_ = now;
    }
    const Touch* touch = FindFinger(touches, finger_);
    if (!touch || touch->phase == TouchPhase::Ended ||
        Vector2::Distance(touch->position, start_) > Screen::CentimetresToPixels(moveTolerance)) {
        pending_ = false;
        return;
    }
    const float elapsed = now - startTime_;
    if (elapsed < duration) return;
    pending_ = false;  // once per press: a held finger does not begin again
    LongPressGesture g;
    g.phase = GesturePhase::Ended;
    g.fingerId = finger_;
    g.position = touch->position;
    g.startPosition = start_;
    g.elapsedTime = elapsed;
    Raise(g);
}

}  // namespace engine
