// What the 3D world tells the debug overlay after each step.
#include "engine/core/DebugStats.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

using physics::Proxy;

// Runs last in FixedStep: WriteBack recounts the first two numbers on each step, before contact
// callbacks run.
void PhysicsWorld::Impl::Report() const {
    debug::SetCount("colliders", collidersInWorld);
    debug::SetCount("bodies awake", bodiesAwake);
    debug::SetCount("touching pairs", static_cast<int64_t>(contacts.touching()));
    if (!debug::OutlinesWanted()) return;
    debug::ClearOutlines();
    for (const auto& owned : proxies) {
        const Proxy& p = *owned;
        if (!p.inWorld) continue;
        // Rebuild forces static objects into ISLAND_SLEEPING, so without the body test they would
        // all show as sleeping.
        const bool sleeping = p.body() && !p.object->isActive();
        for (const Collider* c : p.colliders) {
            Collider::ShapeDesc d;
            const Transform* t = c->transform();
            // A collider of unusable size stays in the proxy's list but has no shape to draw.
            if (!c->Describe(t->lossyScale(), d)) continue;
            debug::Outline o;
            o.kind = d.shape == Collider::Shape::Box ? debug::Outline::Kind::Box : debug::Outline::Kind::Sphere;
            o.rotation = t->rotation();
            // The described centre is already scaled, so only rotation and position apply: (2,0,0)
            // turned 180 degrees about Y at (5,0,0) gives (3,0,0).
            o.center = t->position() + t->rotation() * d.center;
            o.halfExtents = d.halfExtents;
            o.radius = d.radius;
            o.trigger = c->isTrigger();
            // A trigger riding on a body has its own proxy, yet that names the body, so it is not
            // static.
            o.staticCollider = !p.rigidbody;
            o.sleeping = sleeping;
            debug::AddOutline(o);
        }
    }
}

}  // namespace engine
