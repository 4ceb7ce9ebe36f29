/*
 * Holds the settings of a 2D body and passes changes on to Box2D. Most setters check the value,
 * store it and then tell the world through Changed, while velocities, forces and sleep calls go
 * straight to the Box2D body. With no body attached, settings and velocities are still stored, but
 * forces, torques and sleep calls have no effect. Kinematic moves are recorded as a target on the
 * shared Body, which position() and rotation() report while it is pending. Angles are degrees in
 * this interface and radians in Box2D.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/internal/Body.h"

namespace engine {
namespace {

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// NaN fails the first comparison and infinity fails the second, so neither gets through.
bool NonNegative(float v) {
    return v >= 0 && std::isfinite(v);
}

}  // namespace

// Hands its condition back so that a setter can log and return in one line, before any field has
// changed.
bool Rigidbody2D::Refuse(bool bad, const char* what) const {
    if (bad) Log::Error(std::string("Rigidbody2D: refused ") + what + " for " + gameObject()->name);
    return bad;
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld2D::Instance().Attach(*this);
}

void Rigidbody2D::OnDisable() {
    // The lookup can yield null, unlike Instance() in OnEnable, so disabling without a world does
    // nothing.
    if (auto* world = Engine::FindSystem<PhysicsWorld2D>()) world->Detach(*this);
}

namespace {

// Settings reach Box2D through the world, which knows how they combine.
void Changed(Rigidbody2D& rb) {
    if (auto* world = Engine::FindSystem<PhysicsWorld2D>()) world->BodyChanged(rb);
}

}  // namespace

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    bodyType_ = value;
    Changed(*this);
}

void Rigidbody2D::SetSimulated(bool value) {
    simulated_ = value;
    Changed(*this);
}

void Rigidbody2D::SetMass(float value) {
    // Written as !(value > 0) rather than value <= 0 because every comparison with NaN is false;
    // this form refuses NaN too.
    if (Refuse(!(value > 0) || !std::isfinite(value), "a mass that is not positive and finite")) return;
    mass_ = value;
    Changed(*this);
}

void Rigidbody2D::SetGravityScale(float value) {
    if (Refuse(!std::isfinite(value), "a non-finite gravity scale")) return;
    gravityScale_ = value;
    Changed(*this);
}

void Rigidbody2D::SetDrag(float value) {
    if (Refuse(!NonNegative(value), "a negative or non-finite drag")) return;
    drag_ = value;
    Changed(*this);
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (Refuse(!NonNegative(value), "a negative or non-finite angular drag")) return;
    angularDrag_ = value;
    Changed(*this);
}

void Rigidbody2D::SetConstraints(int flags) {
    // Bits outside the three known flags are dropped: 9 (binary 1001) is stored as 1,
    // FreezePositionX.
    constraints_ = flags & RigidbodyConstraints2D::FreezeAll;
    if (!body_) return;
    PhysicsWorld2D::Instance().BodyChanged(*this);
    // Speed the body already has along a newly frozen axis is cleared here, while the other axis
    // keeps its own. A body moving at (3, 2) with X frozen goes on at (0, 2).
    b2Vec2 v = body_->body->GetLinearVelocity();
    if (constraints_ & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
    if (constraints_ & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
    body_->body->SetLinearVelocity(v);
}

Vector2 Rigidbody2D::velocity() const {
    // Once a body is attached, Box2D's value is the one that counts, since steps change it; the
    // stored one answers only without a body.
    if (!body_) return velocity_;
    b2Vec2 v = body_->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    if (Refuse(!Finite(value), "a non-finite velocity")) return;
    velocity_ = value;
    if (body_) body_->body->SetLinearVelocity({value.x, value.y});
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->body->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (Refuse(!std::isfinite(degreesPerSecond), "a non-finite angular velocity")) return;
    angularVelocity_ = degreesPerSecond;
    // With rotation frozen the value is stored but kept from the Box2D body, which would otherwise
    // begin to turn.
    if (body_ && !(constraints_ & RigidbodyConstraints2D::FreezeRotation))
        body_->body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
    // A pending target is reported as if already reached, so code that moves a body and reads it
    // back sees its own move.
    if (body_ && body_->hasMoveTarget) return {body_->targetPosition.x, body_->targetPosition.y};
    return Vector2(transform()->position());
}

float Rigidbody2D::rotation() const {
    if (body_ && body_->hasMoveTarget) return body_->targetAngle * Mathf::Rad2Deg;
    return transform()->rotation().eulerAngles().z;
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (Refuse(!Finite(p), "a non-finite position")) return;
    // Only a kinematic body with a Box2D body gets a target; others are moved at once through the
    // transform, keeping their z.
    if (!body_ || !isKinematic()) return transform()->SetPosition({p.x, p.y, transform()->position().z});
    // Must come before hasMoveTarget is set. rotation() gives an angle already asked for by
    // MoveRotation, or else the transform's, so moving and turning in one step combine; with the
    // flag set first it would return a stale targetAngle.
    body_->targetAngle = rotation() * Mathf::Deg2Rad;
    body_->targetPosition = {p.x, p.y};
    body_->hasMoveTarget = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (Refuse(!std::isfinite(degrees), "a non-finite rotation")) return;
    if (!body_ || !isKinematic()) return transform()->SetRotation(Quaternion::Euler(0, 0, degrees));
    // The mirror of MovePosition: the position, pending or current, is read before the flag goes
    // up, so a turn alone does not shift the body.
    Vector2 p = position();
    body_->targetPosition = {p.x, p.y};
    body_->targetAngle = degrees * Mathf::Deg2Rad;
    body_->hasMoveTarget = true;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (Refuse(!Finite(force), "a non-finite force")) return;
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    b2Vec2 f{force.x, force.y};
    // Force along a frozen axis is removed before it reaches Box2D: (5, 2) with X frozen is
    // applied as (0, 2).
    if (constraints_ & RigidbodyConstraints2D::FreezePositionX) f.x = 0;
    if (constraints_ & RigidbodyConstraints2D::FreezePositionY) f.y = 0;
    // The final true wakes a sleeping body, which would otherwise ignore the force.
    if (mode == ForceMode2D::Force) body_->body->ApplyForceToCenter(f, true);
    else body_->body->ApplyLinearImpulseToCenter(f, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (Refuse(!std::isfinite(torque), "a non-finite torque")) return;
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Force) body_->body->ApplyTorque(torque, true);
    else body_->body->ApplyAngularImpulse(torque, true);
}

bool Rigidbody2D::IsSleeping() const {
    return body_ && !body_->body->IsAwake();
}
void Rigidbody2D::Sleep() {
    if (body_) body_->body->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
    if (body_) body_->body->SetAwake(true);
}

void Rigidbody2D::LoadFields(Fields& fields) {
    // These are read into copies first, so that a bad value leaves the present setting in place
    // instead of overwriting it.
    float mass = mass_, drag = drag_, angularDrag = angularDrag_, gravityScale = gravityScale_;
    fields("bodyType", bodyType_);
    fields("simulated", simulated_);
    fields("mass", mass);
    fields("gravityScale", gravityScale);
    fields("drag", drag);
    fields("angularDrag", angularDrag);
    fields("constraints", constraints_);
    constraints_ &= RigidbodyConstraints2D::FreezeAll;
    // A loaded type outside 0 to 2, such as 3, becomes Dynamic, so later comparisons meet only
    // known values.
    if (static_cast<int>(bodyType_) < 0 || static_cast<int>(bodyType_) > 2) bodyType_ = RigidbodyType2D::Dynamic;
    if (mass > 0 && std::isfinite(mass)) mass_ = mass;
    else
        Log::Error("Rigidbody2D: " + gameObject()->name + " has a mass that is not positive; keeping " +
                   std::to_string(mass_));
    if (std::isfinite(gravityScale)) gravityScale_ = gravityScale;
    if (NonNegative(drag)) drag_ = drag;
    if (NonNegative(angularDrag)) angularDrag_ = angularDrag;
}

}  // namespace engine
