/*
 * Joins a recogniser to the gesture system while it is enabled, and gives recognisers their touch
 * lookups.
 */
#include "engine/gestures/GestureRecognizer.h"

#include "engine/gestures/GestureSystem.h"

namespace engine {

void GestureRecognizerBase::OnEnable() {
    Engine::System<GestureSystem>().Add(this);
}

void GestureRecognizerBase::OnDisable() {
    if (auto* system = Engine::FindSystem<GestureSystem>()) system->Remove(this);
    // Drops a half-followed gesture without an Ended report, so it cannot resume at the next
    // enable.
    Reset();
}

const Touch* GestureRecognizerBase::FindFinger(const std::vector<Touch>& touches, int fingerId) {
    for (const Touch& t : touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const Touch* GestureRecognizerBase::FirstBegan(const std::vector<Touch>& touches) {
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began) return &t;
    return nullptr;
}

}  // namespace engine
