/*
 * Follows a pair of fingers and reports how the gap between them changes. The pair is chosen in
 * Idle, waits in Pending until the gap has changed enough, and reports from Pinching until either
 * finger ends or disappears. Report stores the midpoint and gap it sends, which later deltas and a
 * sudden end rely on.
 */
#include "engine/gestures/PinchRecognizer.h"

#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void PinchRecognizer::LoadFields(Fields& fields) {
    fields("minDelta", minDelta);
}

void PinchRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    if (state_ == State::Idle) {
        const Touch* down[2] = {};
        int found = 0;
        // Any finger still down counts, not just one that began this frame, so fingers may land at
        // different times.
        for (const Touch& t : touches)
            if (t.phase != TouchPhase::Ended && found < 2) down[found++] = &t;
        if (found < 2) return;
        state_ = State::Pending;
        first_ = down[0]->fingerId;
        second_ = down[1]->fingerId;
        start_ = (down[0]->position + down[1]->position) * 0.5f;
        startGap_ = lastGap_ = Vector2::Distance(down[0]->position, down[1]->position);
        startTime_ = now;
    }
    const Touch* a = FindFinger(touches, first_);
    const Touch* b = FindFinger(touches, second_);
    if (!a || !b) {
        // The fingers are gone without a last frame: end where they were.
        if (state_ == State::Pinching) Report(GesturePhase::Ended, last_, lastGap_, 0, now);
        state_ = State::Idle;
        return;
    }
    const float gap = Vector2::Distance(a->position, b->position);
    const Vector2 middle = (a->position + b->position) * 0.5f;
    // The change counts in both directions. With a threshold of 30 pixels and a starting gap of
    // 200, a gap of 235 sends Started with delta 35, and 240 next sends Updated with delta 5.
    if (state_ == State::Pending && std::fabs(gap - startGap_) >= Screen::CentimetresToPixels(minDelta)) {
        state_ = State::Pinching;
        Report(GesturePhase::Started, middle, gap, gap - startGap_, now);
    } else if (state_ == State::Pinching && gap != lastGap_) {
        Report(GesturePhase::Updated, middle, gap, gap - lastGap_, now);
    }
    if (a->phase == TouchPhase::Ended || b->phase == TouchPhase::Ended) {
        if (state_ == State::Pinching) Report(GesturePhase::Ended, middle, gap, 0, now);
        state_ = State::Idle;
    }
}

void PinchRecognizer::Report(GesturePhase phase, Vector2 position, float gap, float delta, float now) {
    PinchGesture g;
    g.phase = phase;
    g.fingerId = first_;
    g.position = position;
    g.startPosition = start_;
    g.elapsedTime = now - startTime_;
    g.delta = delta;
    g.gap = gap;
    last_ = position;
    lastGap_ = gap;
    Raise(g);
}

}  // namespace engine
