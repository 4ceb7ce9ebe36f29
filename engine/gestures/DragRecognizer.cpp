/*
 * Follows one finger through three states: Idle until a touch begins, Pending until it has moved
 * far enough, then Dragging until it ends or disappears. Each call takes the state as far as the
 * frame's touches allow, so one frame can send both Started and Ended. Reports go out through
 * Report, which keeps the last reported position for the next delta.
 */
#include "engine/gestures/DragRecognizer.h"

#include "engine/core/Fields.h"

namespace engine {

void DragRecognizer::LoadFields(Fields& fields) {
    fields("moveTolerance", moveTolerance);
}

void DragRecognizer::Recognize(const std::vector<Touch>& touches, float now) {
    if (state_ == State::Idle) {
        const Touch* began = FirstBegan(touches);
        if (!began) return;
        state_ = State::Pending;
        finger_ = began->fingerId;
        start_ = last_ = began->position;
        startTime_ = now;
    }
    const Touch* touch = FindFinger(touches, finger_);
    if (!touch) {
        if (state_ == State::Dragging) Report(GesturePhase::Ended, last_, {}, now);
        state_ = State::Idle;
        return;
    }
    if (state_ == State::Pending &&
        Vector2::Distance(touch->position, start_) >= Screen::CentimetresToPixels(moveTolerance)) {
        state_ = State::Dragging;
        // Started carries the whole move since the finger went down, so the deltas of a drag add
        // up to totalMove.
        Report(GesturePhase::Started, touch->position, touch->position - start_, now);
    } else if (state_ == State::Dragging && touch->position != last_) {
        // Comes before the lift check, so a final movement is reported before Ended, whose delta
        // is zero.
        Report(GesturePhase::Updated, touch->position, touch->position - last_, now);
    }
    if (touch->phase == TouchPhase::Ended) {
        if (state_ == State::Dragging) Report(GesturePhase::Ended, touch->position, {}, now);
        state_ = State::Idle;
    }
}

void DragRecognizer::Report(GesturePhase phase, Vector2 position, Vector2 delta, float now) {
    DragGesture g;
    g.phase = phase;
    g.fingerId = finger_;
    g.position = position;
    g.startPosition = start_;
    g.elapsedTime = now - startTime_;
    g.deltaMove = delta;
    g.totalMove = position - start_;
    last_ = position;
    Raise(g);
}

}  // namespace engine
