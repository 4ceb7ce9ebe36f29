/*
 * Turns raw finger, mouse and key events into state that holds for a frame. The event calls tell
 * the listener and append to a queue. PollInput clears the last frame's marks, then applies events
 * in order until one would change something that has already changed this frame; that one and all
 * behind it wait for the next poll. A press and release that arrive together are thus seen in two
 * frames. The left mouse button goes the same way as a finger and makes a touch. touches_ and
 * touchOwners_ match by index and must change together.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

using SK = ScriptEvent::Kind;

void InputSystem::FingerDown(int64_t id, Vector2 position) {
    Hear(SK::Down, position, id, 0);
    queue_.push_back({Kind::Down, {false, id}, -1, position});
}
void InputSystem::FingerMove(int64_t id, Vector2 position) {
    Hear(SK::Move, position, id, 0);
    queue_.push_back({Kind::Move, {false, id}, -1, position});
}
void InputSystem::FingerUp(int64_t id, Vector2 position) {
    Hear(SK::Up, position, id, 0);
    queue_.push_back({Kind::Up, {false, id}, -1, position});
}
void InputSystem::MouseButtonDown(int button, Vector2 position) {
    // Dropped before the listener hears it; Apply later uses the number as an index without
    // another check.
    if (!ValidButton(button)) return;
    Hear(SK::Down, position, -1, button);
    queue_.push_back({Kind::Down, {true, 0}, button, position});
}
void InputSystem::MouseButtonUp(int button, Vector2 position) {
    if (!ValidButton(button)) return;
    Hear(SK::Up, position, -1, button);
    queue_.push_back({Kind::Up, {true, 0}, button, position});
}
void InputSystem::MouseMove(Vector2 position) {
    Hear(SK::Move, position, -1, 0);
    // Button -1 keeps a move out of the branch for right and middle buttons in Apply, so it
    // reaches ApplyPointer.
    queue_.push_back({Kind::Move, {true, 0}, -1, position});
}
void InputSystem::KeyDown(KeyCode key) {
    Hear(SK::KeyDown, {}, -1, 0, key);
    queue_.push_back({Kind::KeyDown, {}, -1, {}, key});
}
void InputSystem::KeyUp(KeyCode key) {
    Hear(SK::KeyUp, {}, -1, 0, key);
    queue_.push_back({Kind::KeyUp, {}, -1, {}, key});
}

void InputSystem::Hear(SK kind, Vector2 position, int64_t finger, int button, KeyCode key) {
    if (!listener_ || !heard) return;
    ScriptEvent event;
    event.kind = kind;
    event.position = position;
    event.finger = finger;
    event.button = button;
    event.key = key;
    Hear(std::move(event));
}

void InputSystem::Hear(ScriptEvent event) {
    if (!listener_ || !heard) return;
    // Once this frame's poll has run, what arrives now is applied at the next frame's.
    event.frame = polledFrame_ == Time::frameCount() ? Time::frameCount() + 1 : Time::frameCount();
    event.at = Time::unscaledTime();
    listener_(event);
}

void InputSystem::PollInput() {
    // Set before events are applied, so one heard from here on is stamped for the next frame: 8
    // when this is frame 7.
    polledFrame_ = Time::frameCount();
    BeginFrame();
    while (!queue_.empty() && Apply(queue_.front())) queue_.pop_front();
}

void InputSystem::BeginFrame() {
    // Runs backwards so that erasing an entry does not shift those still to be visited. An ended
    // touch has been readable since the poll that ended it and goes now.
    for (size_t i = touches_.size(); i-- > 0;) {
        if (touches_[i].phase == TouchPhase::Ended) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            touchOwners_.erase(touchOwners_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Only the marks of one frame are cleared; held lasts until a release is applied.
    for (Button& b : buttons_) b.pressed = b.released = false;
    pointerDelta_ = {};
    keysPressed_.clear();
    keysReleased_.clear();
    changedPointers_.clear();
    std::fill(std::begin(changedButtons_), std::end(changedButtons_), false);
    changedKeys_.clear();
}

bool InputSystem::Apply(const Event& e) {
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) return ApplyKey(e);
    // Right and middle buttons are buttons only; the mouse's finger is its left button.
    if (e.pointer.mouse && e.button > 0) {
        // False leaves the event at the front of the queue, so a quick right click shows its press
        // now and its release in the next frame.
        if (changedButtons_[e.button]) return false;
        Button& b = buttons_[e.button];
        if (e.kind == Kind::Down && !b.held) b.held = b.pressed = changedButtons_[e.button] = true;
        if (e.kind == Kind::Up && b.held) {
            b.held = false;
            b.released = changedButtons_[e.button] = true;
        }
        MovePointer(e.position);
        return true;
    }
    return ApplyPointer(e);
}

bool InputSystem::ApplyPointer(const Event& e) {
    const Pointer& p = e.pointer;
    // Holds back moves too: a finger that lands and slides within one batch shows Began with no
    // movement, and the slide follows in the next frame.
    if (changedPointers_.count(p)) return false;
    // The mouse moves the pointer with no button held, whereas a finger does so only while it owns
    // button 0.
    if (p.mouse && e.kind != Kind::Down) MovePointer(e.position);
    if (ignored_.count(p)) {
        // The finger stays ignored up to its own release, even if multi-touch is turned on or the
        // first finger lifts before that.
        if (e.kind == Kind::Up) ignored_.erase(p);
        return true;
    }
    Touch* touch = TouchOf(p);
    const bool ownsButtonZero = buttonZeroOwner_ && *buttonZeroOwner_ == p;

    if (e.kind == Kind::Move) {
        if (!touch) return true;
        if (ownsButtonZero && !p.mouse) MovePointer(e.position);
        if (e.position == touch->position) return true;
        // Several moves in one frame add up: from x 10 to 14 and then to 20 gives a delta of 10.
        touch->deltaPosition += e.position - touch->position;
        touch->position = e.position;
        touch->phase = TouchPhase::Moved;
        return true;
    }

    if (e.kind == Kind::Down) {
        if (touch) return true;
        // Finger numbers are handed out once the lifted ones are gone.
        if (AnyTouchEnding()) return false;
        const bool takesButtonZero = !buttonZeroOwner_;
        if (takesButtonZero && changedButtons_[0]) return false;
        if (!multiTouchEnabled && !touches_.empty()) {
            ignored_.insert(p);
            return true;
        }
        touches_.push_back({FreeFingerId(), TouchPhase::Began, e.position, {}});
        touchOwners_.push_back(p);
        changedPointers_.insert(p);
        if (takesButtonZero) {
            buttonZeroOwner_ = p;
            buttons_[0].held = buttons_[0].pressed = changedButtons_[0] = true;
        }
        if (takesButtonZero || p.mouse) {
            // A press is a place, not a movement of the pointer.
            pointer_ = e.position;
            pointerKnown_ = true;
        }
        return true;
    }

    // Up.
    if (!touch) return true;
    if (ownsButtonZero && !p.mouse) MovePointer(e.position);
    touch->deltaPosition += e.position - touch->position;
    touch->position = e.position;
    touch->phase = TouchPhase::Ended;
    changedPointers_.insert(p);
    // Fingers still down do not inherit button 0; it stays free until the next press that becomes
    // a touch.
    if (ownsButtonZero) {
        buttonZeroOwner_.reset();
        buttons_[0].held = false;
        buttons_[0].released = changedButtons_[0] = true;
    }
    return true;
}

bool InputSystem::ApplyKey(const Event& e) {
    // A change that has no effect, such as a release of a key that is not held, sets no mark and
    // so does not hold up the queue.
    if (changedKeys_.count(e.key)) return false;
    const bool held = keysHeld_.count(e.key) != 0;
    if (e.kind == Kind::KeyDown && !held) {
        keysHeld_.insert(e.key);
        keysPressed_.insert(e.key);
        changedKeys_.insert(e.key);
    } else if (e.kind == Kind::KeyUp && held) {
        keysHeld_.erase(e.key);
        keysReleased_.insert(e.key);
        changedKeys_.insert(e.key);
    }
    return true;
}

Touch* InputSystem::TouchOf(const Pointer& p) {
    for (size_t i = 0; i < touchOwners_.size(); ++i)
        if (touchOwners_[i] == p) return &touches_[i];
    return nullptr;
}

int InputSystem::FreeFingerId() const {
    // With 0, 1 and 2 in use and 1 lifted, the next finger gets 1. The loop ends because the
    // touches are finite.
    for (int id = 0;; ++id) {
        bool used = std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (!used) return id;
    }
}

bool InputSystem::AnyTouchEnding() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Ended; });
}

void InputSystem::MovePointer(Vector2 position) {
    // The first known position counts as no movement; otherwise the pointer would seem to leap
    // there from its initial value.
    if (pointerKnown_) pointerDelta_ += position - pointer_;
    pointer_ = position;
    pointerKnown_ = true;
}

}  // namespace engine
