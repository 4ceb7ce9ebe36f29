/*
 * Keeps the list of enabled recognisers and hands them the same touches and time at each poll.
 */
#include "engine/gestures/GestureSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void GestureSystem::Add(GestureRecognizerBase* recognizer) {
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
        recognizers_.emplace_back(recognizer);
}

void GestureSystem::Remove(GestureRecognizerBase* recognizer) {
    // Entries whose reference has become empty are swept out too.
    std::erase_if(recognizers_, [recognizer](const Ref<GestureRecognizerBase>& r) { return !r || r == recognizer; });
}

void GestureSystem::PollInput() {
    const std::vector<Touch> touches = Input::touches();
    const float now = Time::unscaledTime();
    auto recognizers = recognizers_;  // listeners may create or destroy recognisers
    // Tested at each turn, because an earlier listener may have destroyed or disabled a recogniser
    // still in the copy.
    for (auto& r : recognizers)
        if (r && r->isActiveAndEnabled()) r->Recognize(touches, now);
}

}  // namespace engine
