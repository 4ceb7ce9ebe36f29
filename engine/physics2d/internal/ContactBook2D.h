#pragma once
// The contacts of the Box2D world after each step, and the callbacks that follow from them.
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/PairTracker.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"

namespace engine::physics2d {

class ContactBook2D {
public:
    void Gather(b2World& world);
    void Dispatch();
    void Forget(const Collider2D* collider) { pairs_.Forget(collider); }
    void Validate() const { pairs_.Validate(); }

private:
    using Event = physics::PairTracker<Collider2D>::Event;
    void Deliver(const Event& e, bool fromA);

    physics::PairTracker<Collider2D> pairs_;
    std::vector<ContactPoint2D> points_;
    Collision2D scratch_;
};

}  // namespace engine::physics2d
