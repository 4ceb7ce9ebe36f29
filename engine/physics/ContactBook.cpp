#include "engine/physics/internal/ContactBook.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Proxy.h"

namespace engine::physics {
namespace {

// Shapes closer than this count as touching, as with a small contact offset.
constexpr float kTouchDistance = 0.01f;

// How far apart two shapes' bounding boxes may be and still count as side by side.
constexpr float kNearGap = 0.05f;

// Manifolds lie apart in Bullet's pool; asking for the next ones ahead hides the wait for memory.
constexpr int kAhead = 3;
void Prefetch(const btPersistentManifold* m) {
    // Bullet keeps the bodies and the point count right after the points.
    __builtin_prefetch(reinterpret_cast<const char*>(&m->getContactPoint(MANIFOLD_CACHE_SIZE - 1)) +
                       sizeof(btManifoldPoint));
    __builtin_prefetch(&m->getContactPoint(0));
}

// The instance id of the collider a contact point names on one side: from the tags for an object
// with one collider, else from the collider the proxy finds for the child index (kept in `collider`).
bool ColliderIdAt(const btCollisionObject* object, int tags, int childIndex, Collider*& collider, uint32_t& id) {
    if (tags & Proxy::kSoleCollider) {
        id = static_cast<uint32_t>(object->getUserIndex());
        return true;
    }
    collider = Proxy::Of(object)->ColliderAt(childIndex);
    if (!collider) return false;
    id = static_cast<uint32_t>(collider->GetInstanceID());
    return true;
}

}  // namespace

void ContactBook::Gather(btCollisionDispatcher& dispatcher) {
    pairs_.BeginStep();
    points_.clear();
    impulses_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        if (i + kAhead < manifolds) Prefetch(dispatcher.getManifoldByIndexInternal(i + kAhead));
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* objectA = m->getBody0();
        const btCollisionObject* objectB = m->getBody1();
        const int tagsA = objectA->getUserIndex2(), tagsB = objectB->getUserIndex2();
        const bool trigger = (tagsA | tagsB) & Proxy::kTriggerTag;
        pairs_.NextObjectPair();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            if (cp.getDistance() >= kTouchDistance) continue;
            // A compound body may touch with several of its colliders: one event per collider pair.
            Collider* ca = nullptr;
            Collider* cb = nullptr;
            uint32_t idA, idB;
            if (!ColliderIdAt(objectA, tagsA, cp.m_index0, ca, idA) ||
                !ColliderIdAt(objectB, tagsB, cp.m_index1, cb, idB))
                continue;
            auto& e = pairs_.Touch(idA, idB, trigger, static_cast<uint32_t>(points_.size()), [&] {
                return std::pair{ca ? ca : Proxy::Of(objectA)->ColliderAt(cp.m_index0),
                                 cb ? cb : Proxy::Of(objectB)->ColliderAt(cp.m_index1)};
            });
            // Points stay with their pair only while pairs do not interleave; later ones are dropped.
            if (trigger || e.firstPoint + e.pointCount != points_.size()) continue;
            ContactPoint point;
            point.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            point.normal = FromBt(cp.m_normalWorldOnB);  // from b towards a
            point.separation = cp.getDistance();
            point.thisCollider = e.a;
            point.otherCollider = e.b;
            points_.push_back(point);
            impulses_.push_back(cp.getAppliedImpulse());
            ++e.pointCount;
        }
    }
    pairs_.EndStep([](const Collider* a, const Collider* b) { return StillNear(a, b); });
}

bool ContactBook::StillNear(const Collider* a, const Collider* b) {
    const Proxy* pa = a->proxy_;
    const Proxy* pb = b->proxy_;
    if (!pa || !pb || !pa->inWorld || !pb->inWorld || !a->enabled() || !b->enabled()) return false;
    btVector3 minA, maxA, minB, maxB;
    pa->object->getCollisionShape()->getAabb(pa->object->getWorldTransform(), minA, maxA);
    pb->object->getCollisionShape()->getAabb(pb->object->getWorldTransform(), minB, maxB);
    const btVector3 gap(kNearGap, kNearGap, kNearGap);
    return TestAabbAgainstAabb2(minA - gap, maxA + gap, minB, maxB);
}

Vector3 ContactBook::VelocityOf(const Collider* c) {
    // A body's solid collider reads its velocity straight from Bullet, without a visit to the component
    // or the proxy.
    if (const btRigidBody* body = c->solidBody_) return FromBt(body->getLinearVelocity());
    Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->velocity() : Vector3{};
}

void ContactBook::FillCollision(const Event& e, bool fromA) {
    Collider* self = fromA ? e.a : e.b;
    Collider* other = fromA ? e.b : e.a;
    Collision& c = scratch_;
    c.collider = other;
    c.gameObject = other->gameObject();
    c.rigidbody = other->attachedRigidbody();
    c.transform = other->transform();
    c.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    c.contacts.clear();
    c.impulse = {};
    for (uint32_t i = e.firstPoint; i < e.firstPoint + e.pointCount; ++i) {
        ContactPoint p = points_[i];
        if (!fromA) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
        c.impulse += p.normal * impulses_[i];
        c.contacts.push_back(p);
    }
}

void ContactBook::Deliver(const Event& e, bool fromA) {
    Collider* self = fromA ? e.a : e.b;
    Collider* other = fromA ? e.b : e.a;
    if (e.trigger) {
        ForEachReceiver(e, self->gameObject(), self->bodyObject(), Component::kTrigger, [&](Component& c) {
            switch (e.phase) {
                case Phase::Enter: c.OnTriggerEnter(other); break;
                case Phase::Stay: c.OnTriggerStay(other); break;
                case Phase::Exit: c.OnTriggerExit(other); break;
            }
        });
        return;
    }
    GameObject* bodyObject = self->bodyObject();
    if (!AnyReceiver(self->gameObject(), bodyObject, Component::kCollision)) return;
    FillCollision(e, fromA);
    ForEachReceiver(e, self->gameObject(), bodyObject, Component::kCollision, [&](Component& c) {
        switch (e.phase) {
            case Phase::Enter: c.OnCollisionEnter(scratch_); break;
            case Phase::Stay: c.OnCollisionStay(scratch_); break;
            case Phase::Exit: c.OnCollisionExit(scratch_); break;
        }
    });
}

// Both deliveries of an event read the two objects' component lists and the two bodies' velocities:
// asked for together, the waits for them overlap instead of coming one after another. Inlined by
// force: GCC otherwise finds a function that only asks for memory free of effects and drops its calls.
[[gnu::always_inline]] inline void ContactBook::PrefetchForDelivery(const Event& e) {
    for (const Collider* c : {e.a, e.b}) {
        __builtin_prefetch(c->gameObject()->components().data());
        if (const btRigidBody* body = c->solidBody_) __builtin_prefetch(&body->getLinearVelocity());
    }
}

void ContactBook::Dispatch() {
    // By index: callbacks may destroy colliders, which marks events dead in place.
    const auto& events = pairs_.events();
    for (size_t i = 0; i < events.size(); ++i) {
        if (Deliverable(events[i])) PrefetchForDelivery(events[i]);
        for (bool fromA : {true, false})
            if (Deliverable(events[i])) Deliver(events[i], fromA);
    }
}

}  // namespace engine::physics
