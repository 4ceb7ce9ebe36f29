#pragma once
// Feeds the enabled recognisers the frame's touches, right after the input poll.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gestures/GestureRecognizer.h"

namespace engine {

class GestureSystem : public EngineSystem {
public:
    void Add(GestureRecognizerBase* recognizer);
    void Remove(GestureRecognizerBase* recognizer);

    // The first enabled recogniser of that type in the scene, or null.
    template <class T>
    T* Find() const {
        for (auto& r : recognizers_)
            if (auto* t = dynamic_cast<T*>(r.get())) return t;
        return nullptr;
    }

    void PollInput() override;
    int order() const override { return -90; }  // after the input system

private:
    std::vector<Ref<GestureRecognizerBase>> recognizers_;
};

// The first enabled recogniser of that type, or null when there is none.
template <class T>
T* FindRecognizer() {
    auto* system = Engine::FindSystem<GestureSystem>();
    return system ? system->Find<T>() : nullptr;
}

}  // namespace engine
