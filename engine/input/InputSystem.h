#pragma once
// Collects raw events from the input sources (the window, a script, a test) between frames and turns
// them into the frame's input state at the input poll.
//
// Events are applied in the order they came. A finger, button or key changes at most once per frame:
// once a press or release has been applied to it, the next event that concerns it (and everything
// queued after that) waits for the next frame. So a quick click still shows a frame with the button
// down, and no movement after a press is folded into the press.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptReader.h"

namespace engine {

class InputSystem : public EngineSystem {
public:
    static InputSystem& Get() { return Engine::System<InputSystem>(); }

    // A touch screen's finger; `id` is the source's own number for it.
    void FingerDown(int64_t id, Vector2 position);
    void FingerMove(int64_t id, Vector2 position);
    void FingerUp(int64_t id, Vector2 position);
    // A mouse: buttons 0, 1, 2 and its position; button 0 is also a finger.
    void MouseButtonDown(int button, Vector2 position);
    void MouseButtonUp(int button, Vector2 position);
    void MouseMove(Vector2 position);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);

    void PollInput() override;
    int order() const override { return -100; }

    // Hears every event as it arrives, stamped with the frame whose input poll applies it: what a
    // recording keeps so that a replay hands each frame the same events.
    using Listener = std::function<void(const ScriptEvent&)>;
    void SetListener(Listener listener) { listener_ = std::move(listener); }
    // While false, events are not heard: their source (the bot) makes them again in a replay.
    bool heard = true;
    // Passes an event that does not go through the queue (a click on a UI path) to the listener.
    void Hear(ScriptEvent event);

    // The frame's state, read through Input.
    const std::vector<Touch>& touches() const { return touches_; }
    bool multiTouchEnabled = true;
    bool held(int button) const { return ValidButton(button) && buttons_[button].held; }
    bool pressed(int button) const { return ValidButton(button) && buttons_[button].pressed; }
    bool released(int button) const { return ValidButton(button) && buttons_[button].released; }
    Vector2 pointerPosition() const { return pointer_; }
    Vector2 pointerDelta() const { return pointerDelta_; }
    bool keyHeld(KeyCode key) const { return keysHeld_.count(key) != 0; }
    bool keyPressed(KeyCode key) const { return keysPressed_.count(key) != 0; }
    bool keyReleased(KeyCode key) const { return keysReleased_.count(key) != 0; }
    bool anyKeyHeld() const { return !keysHeld_.empty(); }
    bool anyKeyPressed() const { return !keysPressed_.empty(); }

    static constexpr int kButtons = 3;

private:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp };
    // Who an event concerns: a finger of a source, a mouse button, or a key.
    struct Pointer {
        bool mouse = false;
        int64_t id = 0;
        auto operator<=>(const Pointer&) const = default;
    };
    struct Event {
        Kind kind;
        Pointer pointer;
        int button = -1;  // mouse events: 0..2; -1 for a move
        Vector2 position;
        KeyCode key = KeyCode::None;
    };
    struct Button {
        bool held = false, pressed = false, released = false;
    };

    static bool ValidButton(int button) { return button >= 0 && button < kButtons; }
    void BeginFrame();
    // False when the event must wait for the next frame.
    bool Apply(const Event& e);
    bool ApplyPointer(const Event& e);
    bool ApplyKey(const Event& e);
    Touch* TouchOf(const Pointer& p);
    int FreeFingerId() const;
    bool AnyTouchEnding() const;
    void MovePointer(Vector2 position);

    void Hear(ScriptEvent::Kind kind, Vector2 position, int64_t finger, int button, KeyCode key = KeyCode::None);

    Listener listener_;
    int polledFrame_ = -1;
    std::deque<Event> queue_;
    std::vector<Touch> touches_;
    std::vector<Pointer> touchOwners_;  // parallel to touches_
    std::set<Pointer> ignored_;         // fingers refused while multi-touch is off, until they lift
    std::optional<Pointer> buttonZeroOwner_;
    Button buttons_[kButtons];
    Vector2 pointer_, pointerDelta_;
    bool pointerKnown_ = false;  // the first position is a place, not a movement
    std::set<KeyCode> keysHeld_, keysPressed_, keysReleased_;
    // What changed in this frame (the once-per-frame rule).
    std::set<Pointer> changedPointers_;
    bool changedButtons_[kButtons] = {};
    std::set<KeyCode> changedKeys_;
};

}  // namespace engine
