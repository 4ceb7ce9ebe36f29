/*
 * Turns Box2D's contact list into events for pairs of colliders and hands these to the components
 * on both sides. Gather runs after a world step and refills both the pairs and points_; an event
 * refers to its points by first index and count, so Dispatch must run before the next Gather
 * clears them. Deliver views one event from one side and fills the shared scratch_ for collision
 * callbacks.
 */
#include "engine/physics2d/internal/ContactBook2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/Body.h"

namespace engine::physics2d {
namespace {

using physics::Phase;

Vector2 VelocityOf(const Collider2D* c) {
    Rigidbody2D* rb = c->attachedRigidbody();
    return rb ? rb->velocity() : Vector2{};
}

GameObject* BodyObject(const Collider2D* c) {
    Rigidbody2D* rb = c->attachedRigidbody();
    return rb ? rb->gameObject() : nullptr;
}

}  // namespace

void ContactBook2D::Gather(b2World& world) {
    pairs_.BeginStep();
    points_.clear();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        // The list also holds contacts whose bounding boxes overlap while the shapes are still
        // apart.
        if (!c->IsTouching()) continue;
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        pairs_.NextObjectPair();
        // The pair's points will start at the present end of points_: with 3 stored, a pair with
        // two points owns indices 3 and 4.
        auto& e = pairs_.Touch(a, b, trigger, static_cast<uint32_t>(points_.size()));
        // Triggers report no points, and a pair that already has some keeps them, so its range in
        // points_ stays contiguous.
        if (trigger || e.pointCount > 0) continue;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) {
            // Box2D's normal runs from a to b; seen from a the other side pushes the other way.
            points_.push_back({{m.points[i].x, m.points[i].y}, {-m.normal.x, -m.normal.y}, m.separations[i]});
            ++e.pointCount;
        }
    }
    pairs_.EndStep();
}

void ContactBook2D::Deliver(const Event& e, bool fromA) {
    Collider2D* self = fromA ? e.a : e.b;
    Collider2D* other = fromA ? e.b : e.a;
    if (e.trigger) {
        physics::ForEachReceiver(e, self->gameObject(), BodyObject(self), Component::kTrigger2D, [&](Component& c) {
            switch (e.phase) {
                case Phase::Enter: c.OnTriggerEnter2D(other); break;
                case Phase::Stay: c.OnTriggerStay2D(other); break;
                case Phase::Exit: c.OnTriggerExit2D(other); break;
            }
        });
        return;
    }
    // One object is reused for each delivery, so a callback that wants to keep the data must copy
    // it.
    Collision2D& k = scratch_;
    k.collider = other;
    k.otherCollider = self;
    k.gameObject = other->gameObject();
    k.rigidbody = other->attachedRigidbody();
    k.transform = other->transform();
    k.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    k.contacts.clear();
    for (uint32_t i = e.firstPoint; i < e.firstPoint + e.pointCount; ++i) {
        ContactPoint2D p = points_[i];
        // Points are stored as seen from a, so b's view needs the normal turned round.
        if (!fromA) p.normal = -p.normal;
        k.contacts.push_back(p);
    }
    physics::ForEachReceiver(e, self->gameObject(), BodyObject(self), Component::kCollision2D, [&](Component& c) {
        switch (e.phase) {
            case Phase::Enter: c.OnCollisionEnter2D(k); break;
            case Phase::Stay: c.OnCollisionStay2D(k); break;
            case Phase::Exit: c.OnCollisionExit2D(k); break;
        }
    });
}

void ContactBook2D::Dispatch() {
    // By index: callbacks may destroy colliders, which marks events dead in place.
    const auto& events = pairs_.events();
    // Side a hears first. Deliverable is asked again before side b, because a's callback may have
    // destroyed one of the two.
    for (size_t i = 0; i < events.size(); ++i)
        for (bool fromA : {true, false})
            if (physics::Deliverable(events[i])) Deliver(events[i], fromA);
}

}  // namespace engine::physics2d
