#pragma once
// What the player's hands do this frame: touches, mouse buttons, the pointer, keys and the mouse
// axes. The state changes only at the start of a frame (input poll), so every reader in one frame
// sees the same picture. Screen positions are pixels from the bottom-left corner, y up.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;  // 0 for the first finger down, then the lowest number not in use
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;  // movement in this frame, pixels
};

class Input {
public:
    // Touches down this frame, and those lifted in it (phase Ended), in the order they began.
    static const std::vector<Touch>& touches();
    static int touchCount();
    static Touch GetTouch(int index);  // a default touch (with a log line) when out of range

    // With multi-touch off, only the first finger is a touch; other fingers are ignored until it lifts.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Button 0 is the left mouse button, and the first finger on a touch screen; 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The pointer's screen position (depth 0): the mouse, or the finger holding button 0.
    static Vector3 mousePosition();
    // "Mouse X" and "Mouse Y": the pointer's movement this frame, pixels times kMouseAxisSensitivity.
    static constexpr float kMouseAxisSensitivity = 0.1f;
    static float GetAxis(std::string_view axisName);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
};

}  // namespace engine
