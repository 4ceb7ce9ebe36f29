#pragma once
// The contacts of the Bullet world after each step, and the callbacks that follow from them.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/core/PairTracker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine::physics {

class ContactBook {
public:
    // Reads the touching pairs from the dispatcher's manifolds after a step.
    void Gather(btCollisionDispatcher& dispatcher);
    // Calls the components of both sides; safe against objects destroyed by the callbacks.
    void Dispatch();
    void Forget(const Collider* collider) { pairs_.Forget(collider); }
    void Validate() const { pairs_.Validate(); }
    size_t touching() const { return pairs_.touching(); }

private:
    using Event = PairTracker<Collider>::Event;
    void Deliver(const Event& e, bool fromA);
    static void PrefetchForDelivery(const Event& e);
    void FillCollision(const Event& e, bool fromA);
    // Whether two colliders' shapes are still side by side (a contact that pauses may go on).
    static bool StillNear(const Collider* a, const Collider* b);
    // The velocity of the collider's body after the step; zero for a static collider.
    static Vector3 VelocityOf(const Collider* c);

    PairTracker<Collider> pairs_;
    std::vector<ContactPoint> points_;
    std::vector<float> impulses_;
    Collision scratch_;
};

}  // namespace engine::physics
