#include "engine/physics/internal/ContactBook.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Proxy.h"

namespace engine::physics {
namespace {

// Shapes closer than this count as touching, as with a small contact offset.
constexpr float kTouchDistance = 0.01f;

uint64_t PairKey(const Collider* a, const Collider* b) {
    auto ia = static_cast<uint32_t>(a->GetInstanceID()), ib = static_cast<uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<uint64_t>(ia) << 32) | ib;
}

Vector3 VelocityOf(const Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->velocity() : Vector3{};
}

// Calls `fn` on every component of the collider's object and, when the body sits on another object,
// of the body's object; stops as soon as `alive` turns false.
template <class Alive, class Fn>
void ForEachReceiver(Collider* c, Alive alive, Fn fn) {
    GameObject* own = c->gameObject();
    Rigidbody* rb = c->attachedRigidbody();
    GameObject* targets[2] = {own, rb && rb->gameObject() != own ? rb->gameObject() : nullptr};
    for (GameObject* target : targets) {
        if (!target || !alive()) return;
        Ref<GameObject> live(target);
        for (size_t j = 0; live && alive() && j < target->components().size(); ++j)
            if (Component* component = target->components()[j].get()) fn(*component);
    }
}

}  // namespace

void ContactBook::Gather(btCollisionDispatcher& dispatcher) {
    ++step_;
    events_.clear();
    points_.clear();
    impulses_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const Proxy* pa = Proxy::Of(m->getBody0());
        const Proxy* pb = Proxy::Of(m->getBody1());
        const bool trigger = pa->isTrigger() || pb->isTrigger();
        size_t firstEvent = events_.size();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            if (cp.getDistance() >= kTouchDistance) continue;
            Collider* ca = pa->ColliderAt(cp.m_index0);
            Collider* cb = pb->ColliderAt(cp.m_index1);
            if (!ca || !cb) continue;
            // A compound body may touch with several of its colliders: one event per collider pair.
            Event* e = nullptr;
            for (size_t j = firstEvent; j < events_.size() && !e; ++j)
                if (events_[j].a.get() == ca && events_[j].b.get() == cb) e = &events_[j];
            if (!e) {
                Record& r = records_[PairKey(ca, cb)];
                Phase phase = r.seen == 0 ? Phase::Enter : Phase::Stay;
                if (r.seen == 0) r = Record{ca, cb, trigger, 0};
                r.seen = step_;
                events_.push_back(Event{phase, trigger, ca, cb, static_cast<uint32_t>(points_.size()), 0});
                e = &events_.back();
            }
            if (trigger) continue;
            ContactPoint point;
            point.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            point.normal = FromBt(cp.m_normalWorldOnB);  // from b towards a
            point.separation = cp.getDistance();
            point.thisCollider = ca;
            point.otherCollider = cb;
            // Points of one pair are contiguous only while pairs do not interleave; keep them so.
            if (e->firstPoint + e->pointCount != points_.size()) continue;
            points_.push_back(point);
            impulses_.push_back(cp.getAppliedImpulse());
            ++e->pointCount;
        }
    }
    exits_.clear();
    for (auto& [key, r] : records_)
        if (r.seen != step_) exits_.push_back(key);
    std::sort(exits_.begin(), exits_.end());
    for (uint64_t key : exits_) {
        auto it = records_.find(key);
        events_.push_back(Event{Phase::Exit, it->second.trigger, it->second.a, it->second.b, 0, 0});
        records_.erase(it);
    }
}

void ContactBook::FillCollision(const Event& e, bool fromA) {
    Collider* self = fromA ? e.a.get() : e.b.get();
    Collider* other = fromA ? e.b.get() : e.a.get();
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
    Collider* self = fromA ? e.a.get() : e.b.get();
    Collider* other = fromA ? e.b.get() : e.a.get();
    auto alive = [&e] { return e.a.get() && e.b.get(); };
    if (e.trigger) {
        ForEachReceiver(self, alive, [&](Component& c) {
            switch (e.phase) {
                case Phase::Enter: c.OnTriggerEnter(other); break;
                case Phase::Stay: c.OnTriggerStay(other); break;
                case Phase::Exit: c.OnTriggerExit(other); break;
            }
        });
        return;
    }
    FillCollision(e, fromA);
    ForEachReceiver(self, alive, [&](Component& c) {
        switch (e.phase) {
            case Phase::Enter: c.OnCollisionEnter(scratch_); break;
            case Phase::Stay: c.OnCollisionStay(scratch_); break;
            case Phase::Exit: c.OnCollisionExit(scratch_); break;
        }
    });
}

void ContactBook::Dispatch() {
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        for (bool fromA : {true, false}) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || a->gameObject()->destroyPending() || b->gameObject()->destroyPending()) break;
            Deliver(e, fromA);
        }
    }
}

}  // namespace engine::physics
