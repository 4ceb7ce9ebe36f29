// The heavy consistency check of the 3D world, compiled in with DM_VALIDATION.
#include "engine/core/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

using physics::Proxy;
using physics::ProxyKind;

// Walks the proxies and compares each cached link, flag and tag with the value it was taken from,
// then checks the totals against Bullet and lets the contacts check themselves. It changes
// nothing.
void PhysicsWorld::Impl::Validate() const {
    int inWorld = 0;
    for (size_t i = 0; i < proxies.size(); ++i) {
        const Proxy& p = *proxies[i];
        DM_ASSERT(p.index == i, "a physics proxy's index is not its place in the list");
        DM_ASSERT(!p.object || !p.object->getUserPointer() || Proxy::Of(p.object.get()) == &p,
                  "a Bullet object points at another proxy");
        DM_ASSERT(p.kind != ProxyKind::Body || p.rigidbody, "a body proxy has no Rigidbody");
        // velocity() reads through this cached pointer, so it must change whenever the proxy's
        // body is replaced.
        DM_ASSERT(p.kind != ProxyKind::Body || !p.rigidbody || p.rigidbody->body_ == p.body(),
                  "a Rigidbody reads its velocity from another Bullet body than its proxy's");
        DM_ASSERT(!p.inWorld || p.object, "a proxy in the world has no Bullet object");
        DM_ASSERT(!p.inWorld || p.follows, "a proxy in the world follows no transform");
        // Bullet holds a copy of the flags, so a change to the proxy must be written to the
        // broadphase handle too.
        DM_ASSERT(!p.inWorld || p.object->getBroadphaseHandle()->m_collisionFilterGroup == p.FilterFlags(),
                  "the pair filter reads stale flags of a proxy");
        // The collider's instance ID is checked only for a single shape owner, since one user
        // index cannot name several.
        DM_ASSERT(!p.inWorld || (p.object->getUserIndex2() == p.ContactTags() &&
                                 (p.shapeOwners.size() != 1 ||
                                  p.object->getUserIndex() == p.shapeOwners.front()->GetInstanceID())),
                  "the contact gathering reads stale tags of a proxy");
        // For colliders without a Rigidbody, the cached body and its object must both be null.
        for (const Collider* c : p.colliders)
            DM_ASSERT(c->proxy_ == &p && c->attachedRigidbody_ == p.rigidbody &&
                          c->bodyObject_ == (p.rigidbody ? p.rigidbody->gameObject() : nullptr) &&
                          c->solidBody_ == p.body(),
                      "a collider names another proxy or body than the one it belongs to");
        inWorld += p.inWorld ? 1 : 0;
    }
    // Equal counts reveal an object added or removed without its inWorld flag being changed.
    DM_ASSERT(inWorld == world.getNumCollisionObjects(),
              "the Bullet world holds other objects than the proxies marked as in it");
    contacts.Validate();
}

}  // namespace engine
