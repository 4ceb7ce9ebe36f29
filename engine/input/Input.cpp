/*
 * Gives game code a static view of the instance behind InputSystem::Get(): calls read or set its
 * current state directly, and nothing is kept here.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

const std::vector<Touch>& Input::touches() {
    return InputSystem::Get().touches();
}

int Input::touchCount() {
    return static_cast<int>(touches().size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input.GetTouch: no touch " + std::to_string(index) + " (" + std::to_string(touchCount()) +
                   " down)");
        return {};
    }
    // Returned by value, so the caller's touch stays as it is when a later poll changes the list
    // behind touches().
    return touches()[static_cast<size_t>(index)];
}

bool Input::multiTouchEnabled() {
    return InputSystem::Get().multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    // Touches already down go on; the flag is looked at when a new press is applied.
    InputSystem::Get().multiTouchEnabled = enabled;
}

bool Input::GetMouseButton(int button) {
    return InputSystem::Get().held(button);
}
bool Input::GetMouseButtonDown(int button) {
    return InputSystem::Get().pressed(button);
}
bool Input::GetMouseButtonUp(int button) {
    return InputSystem::Get().released(button);
}

Vector3 Input::mousePosition() {
    return Vector3(InputSystem::Get().pointerPosition());
}

float Input::GetAxis(std::string_view axisName) {
    Vector2 delta = InputSystem::Get().pointerDelta();
    // A move of 30 pixels to the right reads as 3, one to the left as -3.
    if (axisName == "Mouse X") return delta.x * kMouseAxisSensitivity;
    if (axisName == "Mouse Y") return delta.y * kMouseAxisSensitivity;
    // An unknown name reads like a pointer at rest, and the log line comes with each such call.
    Log::Error("Input.GetAxis: no axis named \"" + std::string(axisName) + "\"");
    return 0;
}

bool Input::GetKey(KeyCode key) {
    return InputSystem::Get().keyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return InputSystem::Get().keyPressed(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return InputSystem::Get().keyReleased(key);
}
bool Input::anyKey() {
    return InputSystem::Get().anyKeyHeld();
}
bool Input::anyKeyDown() {
    return InputSystem::Get().anyKeyPressed();
}

}  // namespace engine
