#pragma once
// The base of the recogniser components. An enabled recogniser is fed the frame's touches by the
// gesture system right after the input poll, and tells its listeners what it recognised.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gestures/Gesture.h"
#include "engine/input/Input.h"

namespace engine {

class GestureRecognizerBase : public Component {
public:
    // `now` is unscaled time: gestures keep working while the game's time stands still.
    virtual void Recognize(const std::vector<Touch>& touches, float now) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Forget a gesture in progress (the recogniser was switched off).
    virtual void Reset() = 0;
    static const Touch* FindFinger(const std::vector<Touch>& touches, int fingerId);
    static const Touch* FirstBegan(const std::vector<Touch>& touches);
};

template <class G>
class GestureRecognizer : public GestureRecognizerBase {
public:
    using Listener = std::function<void(const G&)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }

protected:
    void Raise(const G& gesture) {
        auto listeners = listeners_;  // a listener may add or remove listeners
        for (auto& [id, listener] : listeners) listener(gesture);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

// A gesture of one finger, followed from the moment it goes down (tap, long press, swipe).
template <class G>
class PressRecognizer : public GestureRecognizer<G> {
protected:
    // This frame's touch of the followed finger. With none followed, a finger that went down this
    // frame is taken up; null when there is none (or the followed finger has gone).
    const Touch* FollowedTouch(const std::vector<Touch>& touches, float now) {
        if (!pending_) {
            const Touch* began = GestureRecognizerBase::FirstBegan(touches);
            if (!began) return nullptr;
            pending_ = true;
            finger_ = began->fingerId;
            start_ = began->position;
            startTime_ = now;
        }
        return GestureRecognizerBase::FindFinger(touches, finger_);
    }
    // The report of the followed press, ending at `touch`.
    G Ended(const Touch& touch, float now) const {
        G g;
        g.phase = GesturePhase::Ended;
        g.fingerId = finger_;
        g.position = touch.position;
        g.startPosition = start_;
        g.elapsedTime = now - startTime_;
        return g;
    }
    void Reset() override { pending_ = false; }

    bool pending_ = false;
    int finger_ = 0;
    Vector2 start_;
    float startTime_ = 0;
};

}  // namespace engine
