/*
 * Ties a component to its object: finds the transform through it, reports enable switches to the
 * world, and hands coroutines to the scheduler with itself as owner.
 */
#include "engine/core/Component.h"

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) World::ActivationChanged(gameObject_);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

CoroutineHandle Component::StartCoroutine(Coroutine work) {
    // Only the object's activity counts here: a disabled component on an active object can still
    // start work.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return {};
    return CoroutineScheduler::Start(this, std::move(work));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    CoroutineScheduler::Stop(handle);
}

void Component::StopAllCoroutines() {
    CoroutineScheduler::StopAll(this);
}

}  // namespace engine
