/*
 * Keeps a body's settings and motion in the component and passes them to its Bullet body. The
 * setters refuse bad values, store good ones, and forward them only while a proxy exists, so a
 * body outside the world still remembers them. Forces and torques are not stored: without a proxy,
 * or on a kinematic body, they do nothing. Moves of a kinematic body wait on the proxy as a
 * target, while other moves set the transform directly.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

using physics::FromBt;
using physics::ToBt;

// Returns its own condition, so a caller can test, log and leave in a single if.
bool Rigidbody::Refuse(bool bad, const char* what) const {
    if (bad) Log::Error(std::string("Rigidbody: refused ") + what + " for " + gameObject()->name);
    return bad;
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Instance().Attach(*this);
}

void Rigidbody::OnDisable() {
    // FindSystem may return null, and then there is nothing to detach from. Instance would create
    // a world here just to leave it.
    if (auto* world = Engine::FindSystem<PhysicsWorld>()) world->Detach(*this);
}

void Rigidbody::SetMass(float value) {
    // Comparisons with NaN are false, so the negated test refuses NaN along with zero and negative
    // masses; isfinite stops infinity.
    if (Refuse(!(value > 0) || !std::isfinite(value), "a mass that is not positive and finite")) return;
    mass_ = value;
    if (proxy_) ApplyBodySettings(*proxy_, PhysicsWorld::Instance().gravity());
}

void Rigidbody::SetDrag(float value) {
    if (Refuse(!(value >= 0) || !std::isfinite(value), "a negative or non-finite drag")) return;
    drag_ = value;
    // Bullet sets both dampings in one call, so the unchanged angular value is sent again.
    if (proxy_) proxy_->body()->setDamping(DampingForDrag(drag_), DampingForDrag(angularDrag_));
}

void Rigidbody::SetAngularDrag(float value) {
    if (Refuse(!(value >= 0) || !std::isfinite(value), "a negative or non-finite angular drag")) return;
    angularDrag_ = value;
    if (proxy_) proxy_->body()->setDamping(DampingForDrag(drag_), DampingForDrag(angularDrag_));
}

Vector3 Rigidbody::velocity() const {
    // While a Bullet body exists it holds the live value; velocity_ may be out of date by then.
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (Refuse(!value.isFinite(), "a non-finite velocity")) return;
    velocity_ = value;
    if (!proxy_ || isKinematic_) return;
    btRigidBody* b = proxy_->body();
    // The factor masks the axes: with a factor of (1, 0, 1), a request for (3, 4, 0) becomes (3,
    // 0, 0).
    b->setLinearVelocity(ToBt(value) * b->getLinearFactor());
    // A zero velocity does not wake a sleeping body.
    if (value.sqrMagnitude() > 0) b->activate();
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (Refuse(!value.isFinite(), "a non-finite angular velocity")) return;
    // Shortens the vector but keeps its axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0).
    if (value.magnitude() > maxAngularVelocity_) value = value.normalized() * maxAngularVelocity_;
    angularVelocity_ = value;
    if (!proxy_ || isKinematic_) return;
    btRigidBody* b = proxy_->body();
    b->setAngularVelocity(ToBt(value) * b->getAngularFactor());
    if (value.sqrMagnitude() > 0) b->activate();
}

void Rigidbody::SetMaxAngularVelocity(float value) {
    if (Refuse(!(value >= 0) || !std::isfinite(value), "a negative or non-finite spin limit")) return;
    maxAngularVelocity_ = value;
    if (proxy_) proxy_->maxAngularVelocity = value;
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    // The stored velocities are cleared before the world hears of the change, so no old motion is
    // kept for a later return to dynamic.
    if (value) velocity_ = angularVelocity_ = {};
    if (proxy_) PhysicsWorld::Instance().KinematicChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    if (!proxy_) return;
    Vector3 g = value ? PhysicsWorld::Instance().gravity() : Vector3{};
    proxy_->body()->setGravity(ToBt(g));
    // Bullet does not apply gravity to a sleeping body, so the body must be woken to react to the
    // change.
    proxy_->body()->activate();
}

void Rigidbody::SetConstraints(int flags) {
    // Drops unknown bits: flags of 5 become 4, which is FreezePositionY.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    if (!proxy_) return;
    proxy_->frozenAt = FromBt(proxy_->body()->getWorldTransform().getOrigin());
    ApplyBodySettings(*proxy_, PhysicsWorld::Instance().gravity());
    btRigidBody* b = proxy_->body();
    // Frozen axes lose their motion at once.
    for (int axis = 0; axis < 3; ++axis) {
        btVector3 v = b->getLinearVelocity(), w = b->getAngularVelocity();
        // The shift relies on the X, Y and Z flags being neighbouring bits: 2, 4, 8 for position
        // and 16, 32, 64 for rotation.
        if (constraints_ & (RigidbodyConstraints::FreezePositionX << axis)) v[axis] = 0;
        if (constraints_ & (RigidbodyConstraints::FreezeRotationX << axis)) w[axis] = 0;
        b->setLinearVelocity(v);
        b->setAngularVelocity(w);
    }
}

Vector3 Rigidbody::position() const {
    // A pending target counts as the current pose before the step has carried it out. MovePosition
    // and MoveRotation build on this.
    if (proxy_ && proxy_->hasMoveTarget) return FromBt(proxy_->moveTarget.getOrigin());
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (proxy_ && proxy_->hasMoveTarget) return FromBt(proxy_->moveTarget.getRotation());
    return transform()->rotation();
}

void Rigidbody::MovePosition(Vector3 p) {
    if (Refuse(!p.isFinite(), "a non-finite position")) return;
    if (!proxy_ || !isKinematic_) return transform()->SetPosition(p);
    // rotation() returns a pending target's rotation, so a MoveRotation made before the same step
    // is kept, not overwritten.
    proxy_->moveTarget = ToBt(p, rotation());
    proxy_->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (Refuse(!q.isFinite(), "a non-finite rotation")) return;
    q = q.normalized();
    if (!proxy_ || !isKinematic_) return transform()->SetRotation(q);
    proxy_->moveTarget = ToBt(position(), q);
    proxy_->hasMoveTarget = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (Refuse(!force.isFinite(), "a non-finite force")) return;
    if (!proxy_ || isKinematic_ || force.sqrMagnitude() == 0) return;
    btRigidBody* b = proxy_->body();
    btVector3 f = ToBt(force);
    // Bullet gathers forces until the step but applies impulses to the velocity at once. It
    // divides both by the mass, so the two mass-independent modes multiply by it first: an
    // acceleration of 5 on mass 2 is a force of 10, and 10 / 2 gives 5 again.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
    }
    // Bullet's apply calls do not wake a body themselves; asleep, it would not move.
    b->activate();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (Refuse(!torque.isFinite(), "a non-finite torque")) return;
    if (!proxy_ || isKinematic_ || torque.sqrMagnitude() == 0) return;
    btRigidBody* b = proxy_->body();
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        // Spin changes regardless of the inertia, through the body's own frame.
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            btVector3 w = t * b->getAngularFactor();
            // Acceleration is turned into a change of spin for one fixed step: 10 rad/s² over 0.02
            // s adds 0.2 rad/s.
            if (mode == ForceMode::Acceleration) w *= Time::fixedDeltaTime();
            b->setAngularVelocity(b->getAngularVelocity() + w);
            break;
        }
    }
    b->activate();
}

void Rigidbody::AddExplosionForce(float force, Vector3 at, float radius, float upwardsModifier, ForceMode mode) {
    if (Refuse(!std::isfinite(force) || !at.isFinite() || !std::isfinite(radius) || radius < 0 ||
                   !std::isfinite(upwardsModifier),
               "an explosion with a non-finite value or a negative radius"))
        return;
    Vector3 centre = position();
    float scale = 1;
    if (radius > 0) {
        float distance = Vector3::Distance(centre, at);
        if (distance >= radius) return;
        // Linear falloff: at distance 4 with radius 10 the scale is 0.6. The distance is measured
        // from `at` itself, not from the lowered point used for the direction.
        scale = 1 - distance / radius;
    }
    // With `at` at the origin and a modifier of 2, the push starts from (0, -2, 0), so a body at
    // (2, 0, 0) is pushed along (2, 2, 0), half sideways and half up.
    Vector3 direction = (centre - (at - Vector3::up() * upwardsModifier)).normalized();
    // A body exactly on the lowered point gives no direction, so it is pushed straight up.
    if (direction.sqrMagnitude() == 0) direction = Vector3::up();
    AddForce(direction * (force * scale), mode);
}

bool Rigidbody::IsSleeping() const {
    return proxy_ && !proxy_->body()->isActive();
}

void Rigidbody::Sleep() {
    if (!proxy_ || isKinematic_) return;
    btRigidBody* b = proxy_->body();
    // The velocities are cleared first, so the body does not resume its old motion when something
    // wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The forced form also wakes kinematic bodies, which a plain activate() leaves alone.
    if (proxy_) proxy_->body()->activate(true);
}

void Rigidbody::LoadFields(Fields& fields) {
    // These three are read into locals so that a bad value cannot replace a good one. A bad mass
    // is logged, a bad drag is dropped quietly. Only members are written here; a Bullet body is
    // not updated.
    float mass = mass_, drag = drag_, angularDrag = angularDrag_;
    fields("mass", mass);
    fields("drag", drag);
    fields("angularDrag", angularDrag);
    fields("isKinematic", isKinematic_);
    fields("useGravity", useGravity_);
    fields("constraints", constraints_);
    constraints_ &= RigidbodyConstraints::FreezeAll;
    if (mass > 0 && std::isfinite(mass)) mass_ = mass;
    else
        Log::Error("Rigidbody: " + gameObject()->name + " has a mass that is not positive; keeping " +
                   std::to_string(mass_));
    if (drag >= 0 && std::isfinite(drag)) drag_ = drag;
    if (angularDrag >= 0 && std::isfinite(angularDrag)) angularDrag_ = angularDrag;
}

}  // namespace engine
