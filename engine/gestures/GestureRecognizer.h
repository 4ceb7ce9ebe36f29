#pragma once
// The base of the recogniser components. An enabled recogniser is fed the frame's touches by the
// gesture system right after the input poll, and tells its listeners what it recognised.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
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

}  // namespace engine
