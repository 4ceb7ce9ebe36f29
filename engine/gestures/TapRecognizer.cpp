/*
 * Reports a tap when the followed finger lifts while still within its distance and time limits.
 */
#include "engine/gestures/TapRecognizer.h"

#include "engine/core/Fields.h"

namespace engine {

void TapRecognizer::LoadFields(Fields& fields) {
    fields("moveTolerance", moveTolerance);
    fields("maxDuration", maxDuration);
}

void TapRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    const Touch* touch = FollowedTouch(touches, now);
    const float elapsed = now - startTime_;
    // Checked before the lift, and a finger dropped here stays dropped: following again takes a
    // touch that begins.
    if (!touch || Vector2::Distance(touch->position, start_) > Screen::CentimetresToPixels(moveTolerance) ||
        (maxDuration > 0 && elapsed > maxDuration)) {
        pending_ = false;
        return;
    }
    if (touch->phase != TouchPhase::Ended) return;
    pending_ = false;
    Raise(Ended(*touch, now));
}

}  // namespace engine
