/*
 * Judges a stroke when the followed finger lifts, by its length and average speed, and drops it as
 * soon as it lasts too long.
 */
#include "engine/gestures/SwipeRecognizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void SwipeRecognizer::LoadFields(Fields& fields) {
    fields("minDistance", minDistance);
    fields("maxDuration", maxDuration);
    fields("minVelocity", minVelocity);
}

void SwipeRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    const Touch* touch = FollowedTouch(touches, now);
    const float elapsed = now - startTime_;
    if (!touch || elapsed > maxDuration) {
        pending_ = false;
        return;
    }
    if (touch->phase != TouchPhase::Ended) return;
    pending_ = false;
    const Vector2 move = touch->position - start_;
    const float distance = Screen::PixelsToCentimetres(move.magnitude());
    // A stroke within one frame still took that frame.
    const float velocity = distance / std::max(elapsed, 1e-3f);
    // Both limits must hold. By default 2 cm in 0.2 s is 10 cm/s and passes, while 1.5 cm in 0.4 s
    // is 3.75 cm/s and fails though long enough.
    if (distance < minDistance || velocity < minVelocity) return;
    SwipeGesture g = Ended(*touch, now);
    g.move = move;
    g.velocity = velocity;
    // An exact diagonal counts as horizontal.
    if (std::fabs(move.x) >= std::fabs(move.y)) g.direction = move.x < 0 ? SwipeDirection::Left : SwipeDirection::Right;
    else g.direction = move.y < 0 ? SwipeDirection::Down : SwipeDirection::Up;
    Raise(g);
}

}  // namespace engine
