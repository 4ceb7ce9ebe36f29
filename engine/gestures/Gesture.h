#pragma once
// What the recognisers report. Continuous gestures (drag, pinch) report Started, then Updated on
// every frame they change, then Ended; all their movement arrives with Started and Updated. Discrete
// gestures (tap, long press, swipe) report once, with phase Ended, when they are recognised.
#include "engine/core/Math.h"
#include "engine/input/Screen.h"

namespace engine {

enum class GesturePhase { Started, Updated, Ended };

struct Gesture {
    GesturePhase phase = GesturePhase::Started;
    int fingerId = 0;       // the (first) finger of the gesture
    Vector2 position;       // screen pixels, y up; the fingers' midpoint for a pinch
    Vector2 startPosition;  // where the gesture's finger(s) went down
    float elapsedTime = 0;  // unscaled seconds since the finger went down
};

struct DragGesture : Gesture {
    Vector2 deltaMove;  // pixels since the previous report
    Vector2 totalMove;  // pixels since the finger went down
    Vector2 DeltaMoveCm() const {
        return {Screen::PixelsToCentimetres(deltaMove.x), Screen::PixelsToCentimetres(deltaMove.y)};
    }
};

struct TapGesture : Gesture {};

struct LongPressGesture : Gesture {};

struct PinchGesture : Gesture {
    float delta = 0;  // change of the gap between the fingers since the previous report, pixels
    float gap = 0;    // the gap now, pixels
};

enum class SwipeDirection { Left, Right, Up, Down };

struct SwipeGesture : Gesture {
    Vector2 move;                                      // pixels from start to lift
    float velocity = 0;                                // centimetres of screen per second
    SwipeDirection direction = SwipeDirection::Right;  // the dominant axis of the move
};

}  // namespace engine
