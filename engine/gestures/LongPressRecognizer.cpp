/*
 * Reports a press once the followed finger has stayed down, near its start, for long enough.
 */
#include "engine/gestures/LongPressRecognizer.h"

#include "engine/core/Fields.h"

namespace engine {

void LongPressRecognizer::LoadFields(Fields& fields) {
    fields("duration", duration);
    fields("moveTolerance", moveTolerance);
}

void LongPressRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    const Touch* touch = FollowedTouch(touches, now);
    // Tested before the time, so a finger that lifts in the very frame the duration is reached
    // gives no report.
    if (!touch || touch->phase == TouchPhase::Ended ||
        Vector2::Distance(touch->position, start_) > Screen::CentimetresToPixels(moveTolerance)) {
        pending_ = false;
        return;
    }
    const float elapsed = now - startTime_;
    if (elapsed < duration) return;
    pending_ = false;  // once per press: a held finger does not begin again
    Raise(Ended(*touch, now));
}

}  // namespace engine
