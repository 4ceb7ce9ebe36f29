/*
 * Mirrors the engine's transforms, colliders and Rigidbody2D components in a Box2D world and
 * writes simulated poses back. An attached Rigidbody2D has one Body shared by the colliders it
 * owns; a collider without an owner gets a static Body to itself. Attaching a collider or changing
 * its shape marks the Body dirty, and Sync later rebuilds fixtures and copies poses that moved.
 * FixedStep syncs, steps, writes back, then gathers and dispatches contacts. The queries sync
 * first as well, so they see changes made since the last step.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoseStamp.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/Body.h"
#include "engine/physics2d/internal/ContactBook2D.h"

namespace engine {

using physics2d::Body;

namespace {

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// Takes just the turn about z, in radians; tilt about x or y has no counterpart in the plane.
float AngleOf(const Transform* t) {
    return t->rotation().eulerAngles().z * Mathf::Deg2Rad;
}

b2BodyType TypeOf(const Body& b) {
    if (!b.rigidbody) return b2_staticBody;
    switch (b.rigidbody->bodyType()) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: break;
    }
    return b2_staticBody;
}

// The collider's shape in the body's frame.
bool MakeShape(const Collider2D& c, const Transform* bodyTransform, b2CircleShape& circle, b2PolygonShape& box,
               b2Shape*& out) {
    // A false return makes Rebuild leave this collider without a fixture, while it stays in the
    // body's list.
    Collider2D::ShapeDesc d;
    if (!c.Describe(c.transform()->lossyScale(), d)) {
        Log::Error("Physics2D: " + c.gameObject()->name + " has a collider of zero size; it takes no part");
        return false;
    }
    const Transform* t = c.transform();
    float bodyAngle = AngleOf(bodyTransform), angle = AngleOf(t) - bodyAngle;
    // Describe has already scaled the offset, so here it is just turned by the collider's angle
    // and added to its position.
    Vector2 world =
        Vector2(t->position()) + Vector2(Quaternion::Euler(0, 0, AngleOf(t) * Mathf::Rad2Deg) * Vector3(d.offset));
    Vector2 rel = world - Vector2(bodyTransform->position());
    // Turns the offset from the body back by the body's angle. With the body at (1, 0) turned 90
    // degrees and the shape's centre at (1, 2), rel is (0, 2), cs 0 and sn -1, so local is (2, 0).
    float cs = std::cos(-bodyAngle), sn = std::sin(-bodyAngle);
    b2Vec2 local(rel.x * cs - rel.y * sn, rel.x * sn + rel.y * cs);
    if (d.shape == Collider2D::Shape::Circle) {
        circle.m_radius = d.radius;
        circle.m_p = local;
        out = &circle;
    } else {
        box.SetAsBox(d.halfExtents.x, d.halfExtents.y, local, angle);
        out = &box;
    }
    return true;
}

}  // namespace

struct PhysicsWorld2D::Impl {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<std::unique_ptr<Body>> bodies;
    physics2d::ContactBook2D contacts;

    // The Body is held by pointer, so its address stays valid for colliders and rigidbodies while
    // the list grows. The rigidbody must be set before TypeOf reads it. No fixtures are made here.
    Body& NewBody(Rigidbody2D* rb, Transform* follows) {
        auto owned = std::make_unique<Body>();
        owned->rigidbody = rb;
        owned->follows = follows;
        owned->index = bodies.size();
        b2BodyDef def;
        def.type = TypeOf(*owned);
        def.position = ToB2(Vector2(follows->position()));
        def.angle = AngleOf(follows);
        owned->body = world.CreateBody(&def);
        bodies.push_back(std::move(owned));
        return *bodies.back();
    }
    // Fills the gap with the last entry: removing index 1 of 4 moves the entry at 3 to 1 and
    // corrects its index. The Body is freed by pop_back, so callers must not touch it afterwards.
    void RemoveBody(Body& b) {
        world.DestroyBody(b.body);
        size_t i = b.index;
        std::swap(bodies[i], bodies.back());
        bodies[i]->index = i;
        bodies.pop_back();
    }
};

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}

// Components may outlive the world, so their pointers into it are cleared; the velocity is read
// before the link to the body is cut.
PhysicsWorld2D::~PhysicsWorld2D() {
    for (auto& b : impl_->bodies) {
        if (Rigidbody2D* rb = b->rigidbody; rb && rb->body_ == b.get()) {
            rb->velocity_ = rb->velocity();
            rb->body_ = nullptr;
        }
        for (Collider2D* c : b->colliders) c->body_ = nullptr;
    }
}

void PhysicsWorld2D::SetGravity(Vector2 value) {
    if (!Finite(value)) {
        Log::Error("Physics2D: refused a non-finite gravity");
        return;
    }
    gravity_ = value;
    impl_->world.SetGravity(ToB2(value));
    // Box2D does not apply gravity to sleeping bodies, so one at rest would ignore the new value
    // until something woke it.
    for (auto& b : impl_->bodies) b->body->SetAwake(true);
}

// Searches from the collider's own object upwards, so the nearest Rigidbody2D wins. One without a
// Body is passed over, which lets Detach hand colliders to a body further up.
Rigidbody2D* PhysicsWorld2D::OwnerOf(const Collider2D& c) {
    for (const Transform* t = c.transform(); t; t = t->parent())
        for (auto* rb : t->gameObject()->GetComponents<Rigidbody2D>())
            if (rb->body_) return rb;
    return nullptr;
}

void PhysicsWorld2D::Attach(Rigidbody2D& rb) {
    if (rb.body_) return;
    Body& b = impl_->NewBody(&rb, rb.transform());
    // Must be set before BodyChanged and OwnerOf, which both look at body_.
    rb.body_ = &b;
    b.body->SetLinearVelocity(ToB2(rb.velocity_));
    b.body->SetAngularVelocity(rb.angularVelocity_ * Mathf::Deg2Rad);
    BodyChanged(rb);
    // Takes over attached colliders below this object that were static or belonged to a body
    // further up. Those with a nearer Rigidbody2D still find that one first and stay where they
    // are.
    for (Collider2D* c : rb.gameObject()->GetComponentsInChildren<Collider2D>())
        if (c->body_ && OwnerOf(*c) != c->attachedRigidbody()) {
            Detach(*c);
            Attach(*c);
        }
}

void PhysicsWorld2D::Detach(Rigidbody2D& rb) {
    Body* b = rb.body_;
    if (!b) return;
    // Kept in the component while the Body still exists, so that a later Attach can restore the
    // motion.
    rb.velocity_ = rb.velocity();
    rb.angularVelocity_ = rb.angularVelocity();
    // A copy, because detaching a collider erases it from b->colliders.
    std::vector<Collider2D*> members = b->colliders;
    for (Collider2D* c : members) Detach(*c);
    // Cleared before the colliders attach again, so OwnerOf no longer finds this body and they go
    // to a parent's body or become static.
    rb.body_ = nullptr;
    impl_->RemoveBody(*b);
    for (Collider2D* c : members) Attach(*c);
}

void PhysicsWorld2D::Attach(Collider2D& c) {
    if (c.body_) return;
    Rigidbody2D* owner = OwnerOf(c);
    // A static collider's Body follows the collider's own transform. Either way the fixture waits
    // for the next rebuild.
    Body* b = owner ? owner->body_ : &impl_->NewBody(nullptr, c.transform());
    b->colliders.push_back(&c);
    b->shapeDirty = true;
    c.body_ = b;
}

void PhysicsWorld2D::Detach(Collider2D& c) {
    Body* b = c.body_;
    if (!b) return;
    c.body_ = nullptr;
    // A Body without a rigidbody serves this one collider, so it goes as a whole, fixtures
    // included.
    if (!b->rigidbody) {
        impl_->RemoveBody(*b);
        return;
    }
    b->colliders.erase(std::find(b->colliders.begin(), b->colliders.end(), &c));
    // Its fixture goes now, so no contact refers to it any longer.
    for (size_t i = 0; i < b->fixtures.size(); ++i)
        if (physics2d::ColliderOf(b->fixtures[i]) == &c) {
            b->body->DestroyFixture(b->fixtures[i]);
            b->fixtures.erase(b->fixtures.begin() + static_cast<long>(i));
            break;
        }
    // Box2D recomputes mass from density when a fixture is destroyed; the rebuild puts the
    // engine's mass back.
    b->shapeDirty = true;
}

void PhysicsWorld2D::Forget(const Collider2D& c) {
    impl_->contacts.Forget(&c);
}

void PhysicsWorld2D::ShapeChanged(Collider2D& c) {
    if (c.body_) c.body_->shapeDirty = true;
}

// Copies the component's settings to Box2D. Changing the type or fixed rotation makes Box2D
// recompute the mass, so the mass is set after both.
void PhysicsWorld2D::BodyChanged(Rigidbody2D& rb) {
    Body* b = rb.body_;
    if (!b) return;
    b2Body* body = b->body;
    if (body->GetType() != TypeOf(*b)) body->SetType(TypeOf(*b));
    body->SetEnabled(rb.simulated());
    body->SetGravityScale(rb.gravityScale());
    body->SetLinearDamping(rb.drag());
    body->SetAngularDamping(rb.angularDrag());
    body->SetFixedRotation(rb.constraints() & RigidbodyConstraints2D::FreezeRotation);
    // Frozen axes are held at the position the body has now.
    b->frozenAt = body->GetPosition();
    if (body->GetType() == b2_dynamicBody && !b->fixtures.empty()) {
        // Box2D spreads density over the shapes; the engine gives the body its mass outright.
        body->ResetMassData();
        b2MassData data;
        body->GetMassData(&data);
        // Inertia grows with mass for the same shape: a 2 by 1 box at density 1 has mass 2, so a
        // wanted mass of 6 gives scale 3 and three times the inertia.
        float scale = data.mass > 0 ? rb.mass() / data.mass : 1;
        data.mass = rb.mass();
        data.I *= scale;
        body->SetMassData(&data);
    } else if (body->GetType() == b2_dynamicBody) {
        // With no shape to derive inertia from, a tenth of the mass is used: mass 5 gives 0.5.
        b2MassData data{rb.mass(), b2Vec2(0, 0), rb.mass() * 0.1f};
        body->SetMassData(&data);
    }
    body->SetAwake(true);
}

void PhysicsWorld2D::Rebuild(Body& b) {
    // Cleared even if a shape is refused below, so a collider of zero size logs its error once per
    // change and not on every sync.
    b.shapeDirty = false;
    b.scale = b.follows->lossyScale();
    for (b2Fixture* f : b.fixtures) b.body->DestroyFixture(f);
    b.fixtures.clear();
    for (Collider2D* c : b.colliders) {
        b2CircleShape circle;
        b2PolygonShape box;
        b2Shape* shape = nullptr;
        if (!MakeShape(*c, b.follows, circle, box, shape)) continue;
        b2FixtureDef def;
        // CreateFixture clones the shape, so the locals above may go out of scope.
        def.shape = shape;
        def.density = 1;
        def.friction = c->material().friction;
        def.restitution = c->material().bounciness;
        def.isSensor = c->isTrigger();
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b.fixtures.push_back(b.body->CreateFixture(&def));
    }
    // The fixtures were placed relative to this pose. It is set before BodyChanged, which records
    // frozenAt from the position, and BodyChanged comes last because creating fixtures resets the
    // mass.
    b.body->SetTransform(ToB2(Vector2(b.follows->position())), AngleOf(b.follows));
    if (b.rigidbody) BodyChanged(*b.rigidbody);
}

// Brings Box2D up to date with the transforms. A pose stamp equal to the stored one means nothing
// moved, and the body keeps its simulated pose and may stay asleep.
void PhysicsWorld2D::Sync() {
    for (auto& owned : impl_->bodies) {
        Body& b = *owned;
        uint64_t stamp = physics::PoseStamp(b.follows);
        bool moved = stamp != b.poseStamp;
        // Scale is baked into the fixtures, so a change of scale needs a rebuild, whereas a plain
        // move just needs SetTransform.
        if (moved && !(b.follows->lossyScale() == b.scale)) b.shapeDirty = true;
        if (b.shapeDirty) Rebuild(b);
        else if (moved) {
            b.body->SetTransform(ToB2(Vector2(b.follows->position())), AngleOf(b.follows));
            b.body->SetAwake(true);
            b.frozenAt = b.body->GetPosition();
        }
        b.poseStamp = stamp;
        if (b.hasMoveTarget) {
            // A kinematic move becomes the velocity that gets there in one step.
            float dt = Time::fixedDeltaTime();
            // With a step of 0.02, a target 0.1 away needs a velocity of 5. The target stays set
            // until FixedStep clears it, so a query that syncs in between does not lose the move.
            b.body->SetLinearVelocity(1.0f / dt * (b.targetPosition - b.body->GetPosition()));
            b.body->SetAngularVelocity((b.targetAngle - b.body->GetAngle()) / dt);
        }
        if (b.rigidbody && b.body->GetType() == b2_dynamicBody) {
            int f = b.rigidbody->constraints();
            b2Vec2 v = b.body->GetLinearVelocity();
            // Stops motion along frozen axes before the solver runs; FixedStep pins the position
            // afterwards, since contacts can still push the body.
            if (f & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
            if (f & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
            b.body->SetLinearVelocity(v);
        }
    }
}

void PhysicsWorld2D::FixedStep(float dt) {
    Impl& w = *impl_;
    Sync();
    // 8 velocity iterations and 3 position iterations.
    w.world.Step(dt, 8, 3);
    for (auto& owned : w.bodies) {
        Body& b = *owned;
        if (!b.rigidbody || !b.body->IsEnabled() || b.body->GetType() == b2_staticBody) continue;
        if (b.hasMoveTarget) {
            // The velocity existed just to reach the target in this step; left in place, the body
            // would drift on.
            b.body->SetLinearVelocity(b2Vec2(0, 0));
            b.body->SetAngularVelocity(0);
            b.hasMoveTarget = false;
        }
        if (int f = b.rigidbody->constraints() & RigidbodyConstraints2D::FreezePosition) {
            b2Vec2 p = b.body->GetPosition(), v = b.body->GetLinearVelocity();
            if (f & RigidbodyConstraints2D::FreezePositionX) p.x = b.frozenAt.x, v.x = 0;
            if (f & RigidbodyConstraints2D::FreezePositionY) p.y = b.frozenAt.y, v.y = 0;
            if (!(p == b.body->GetPosition())) b.body->SetTransform(p, b.body->GetAngle());
            b.body->SetLinearVelocity(v);
        }
        // A body that fell asleep during this step still moved in it.
        bool awake = b.body->IsAwake();
        // A body that falls asleep in one step is written back in that step and skipped from the
        // next one on.
        if (!awake && !b.awakeLastStep) continue;
        b.awakeLastStep = awake;
        b2Vec2 p = b.body->GetPosition();
        Transform* t = b.follows;
        // Keeps the object's own z, which the simulation knows nothing of.
        t->SetPositionAndRotation({p.x, p.y, t->position().z},
                                  Quaternion::Euler(0, 0, b.body->GetAngle() * Mathf::Rad2Deg));
        // Records the stamp of this write, or the next Sync would take it for a move from outside,
        // set the transform again and wake the body, so it could never sleep.
        b.poseStamp = physics::PoseStamp(t);
    }
    w.contacts.Gather(w.world);
    DM_VALIDATE(w.contacts.Validate());
    // Runs after the step and the write-back, so callbacks see the new poses and may add or remove
    // bodies, which Box2D forbids during Step.
    w.contacts.Dispatch();
}

// ---- Queries ------------------------------------------------------------------------------------

namespace {

template <class Fn>
struct Query final : b2QueryCallback {
    Fn fn;
    explicit Query(Fn f) : fn(std::move(f)) {}
    // Returning false from fn ends the query; true goes on to the next fixture.
    bool ReportFixture(b2Fixture* fixture) override { return fn(fixture); }
};

}  // namespace

Collider2D* PhysicsWorld2D::OverlapPoint(Vector2 point) {
    if (!Finite(point)) {
        Log::Error("Physics2D.OverlapPoint: refused a non-finite point");
        return nullptr;
    }
    Sync();
    Collider2D* found = nullptr;
    b2Vec2 p = ToB2(point);
    Query query([&](b2Fixture* f) {
        if (!f->TestPoint(p)) return true;
        found = physics2d::ColliderOf(f);
        return false;
    });
    // QueryAABB needs a box, so a tiny one surrounds the point. It just finds candidates by
    // bounding box; TestPoint above decides. Triggers count as hits too.
    b2AABB box{p - b2Vec2(1e-4f, 1e-4f), p + b2Vec2(1e-4f, 1e-4f)};
    impl_->world.QueryAABB(&query, box);
    return found;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircleAll(Vector2 center, float radius) {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Error("Physics2D.OverlapCircle: refused a non-finite centre or a negative radius");
        return {};
    }
    Sync();
    b2CircleShape circle;
    // A radius of zero is accepted and tested as a very small circle.
    circle.m_radius = std::max(radius, 1e-4f);
    b2Transform at(ToB2(center), b2Rot(0));
    std::vector<Collider2D*> found;
    Query query([&](b2Fixture* f) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, f->GetShape(), child, at, f->GetBody()->GetTransform())) {
                Collider2D* c = physics2d::ColliderOf(f);
                // Lists a collider once, however many of its fixtures are hit.
                if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
                break;
            }
        return true;
    });
    b2AABB box{ToB2(center) - b2Vec2(radius, radius), ToB2(center) + b2Vec2(radius, radius)};
    impl_->world.QueryAABB(&query, box);
    return found;
}

Vector2 Physics2D::gravity() {
    return PhysicsWorld2D::Instance().gravity();
}
void Physics2D::SetGravity(Vector2 value) {
    PhysicsWorld2D::Instance().SetGravity(value);
}
Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    return PhysicsWorld2D::Instance().OverlapPoint(point);
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius) {
    return PhysicsWorld2D::Instance().OverlapCircleAll(center, radius);
}
// The list has no set order, so with several hits which one comes back is not defined.
Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius) {
    auto all = OverlapCircleAll(center, radius);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
