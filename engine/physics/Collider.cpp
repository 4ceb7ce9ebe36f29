/*
 * Holds the settings of the box and sphere colliders and keeps the PhysicsWorld informed of them.
 * Enabling attaches a collider to the world, disabling detaches it and destroying makes the world
 * forget it. In between, a setter checks its value, stores it and calls ShapeChanged. Describe
 * turns the stored settings and the object's scale into a ShapeDesc. LoadFields stores values
 * without calling ShapeChanged.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/Proxy.h"

namespace engine {

void Collider::OnEnable() {
    PhysicsWorld::Instance().Attach(*this);
}

void Collider::OnDisable() {
    // Looks the world up without relying on it being there; with no world there is nothing to
    // detach from.
    if (auto* world = Engine::FindSystem<PhysicsWorld>()) world->Detach(*this);
}

void Collider::OnDestroy() {
    if (auto* world = Engine::FindSystem<PhysicsWorld>()) world->Forget(*this);
}

void Collider::ShapeChanged() {
    // Without a proxy only the stored field changes and the world is not called.
    if (proxy_) PhysicsWorld::Instance().ShapeChanged(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 value) {
    if (!value.isFinite()) {
        Log::Error("Collider: refused a non-finite centre for " + gameObject()->name);
        return;
    }
    center_ = value;
    ShapeChanged();
}

void Collider::SetMaterial(PhysicMaterial value) {
    if (!std::isfinite(value.friction) || !std::isfinite(value.bounciness) || value.friction < 0 ||
        value.bounciness < 0) {
        Log::Error("Collider: refused a material with negative or non-finite values for " + gameObject()->name);
        return;
    }
    material_ = value;
    ShapeChanged();
}

// Caches what the proxy refers to; null clears all four fields together. The rigidbody has to be
// set first, since the body's object is taken from it.
void Collider::SetProxy(physics::Proxy* proxy) {
    proxy_ = proxy;
    attachedRigidbody_ = proxy ? proxy->rigidbody : nullptr;
    bodyObject_ = attachedRigidbody_ ? attachedRigidbody_->gameObject() : nullptr;
    solidBody_ = proxy ? proxy->body() : nullptr;
}

void Collider::LoadFields(Fields& fields) {
    fields("isTrigger", isTrigger_);
    // Read into a copy, so a non-finite value never reaches the member. The material and the
    // subclasses' fields are handled the same way.
    Vector3 center = center_;
    fields("center", center);
    if (center.isFinite()) center_ = center;
    PhysicMaterial m = material_;
    fields("friction", m.friction);
    fields("bounciness", m.bounciness);
    // Each value is judged alone, unlike in SetMaterial: friction -1 with bounciness 0.5 keeps the
    // old friction and takes the 0.5.
    if (std::isfinite(m.friction) && m.friction >= 0) material_.friction = m.friction;
    if (std::isfinite(m.bounciness) && m.bounciness >= 0) material_.bounciness = m.bounciness;
}

namespace {

// Negative scales pass, as they only mirror; a scale near zero on any axis would flatten the
// shape.
bool Usable(Vector3 scale) {
    return scale.isFinite() && std::fabs(scale.x) > 1e-6f && std::fabs(scale.y) > 1e-6f && std::fabs(scale.z) > 1e-6f;
}

}  // namespace

void SphereCollider::SetRadius(float value) {
    // Written as !(value > 0) so that NaN is refused too.
    if (!(value > 0) || !std::isfinite(value)) {
        Log::Error("SphereCollider: refused a radius that is not positive and finite for " + gameObject()->name);
        return;
    }
    radius_ = value;
    ShapeChanged();
}

bool SphereCollider::Describe(Vector3 s, ShapeDesc& out) const {
    if (!Usable(s) || !(radius_ > 0)) return false;
    // A sphere cannot stretch, so it takes the largest axis: radius 0.5 at scale (1, -3, 2) gives
    // 1.5. The centre is scaled with the signs kept.
    float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    out = ShapeDesc{Shape::Sphere, Vector3::Scale(center(), s), {}, radius_ * largest};
    return true;
}

void SphereCollider::LoadFields(Fields& fields) {
    Collider::LoadFields(fields);
    float radius = radius_;
    fields("radius", radius);
    if (radius > 0 && std::isfinite(radius)) radius_ = radius;
    else
        Log::Error("SphereCollider: " + gameObject()->name + " has a radius that is not positive; keeping " +
                   std::to_string(radius_));
}

void BoxCollider::SetSize(Vector3 value) {
    if (!value.isFinite() || !(value.x > 0 && value.y > 0 && value.z > 0)) {
        Log::Error("BoxCollider: refused a size that is not positive and finite for " + gameObject()->name);
        return;
    }
    size_ = value;
    ShapeChanged();
}

bool BoxCollider::Describe(Vector3 s, ShapeDesc& out) const {
    if (!Usable(s)) return false;
    // Half extents, made positive below: size 2 at scale -3 gives -3, stored as 3.
    Vector3 half = Vector3::Scale(size_, s) * 0.5f;
    out = ShapeDesc{
        Shape::Box, Vector3::Scale(center(), s), {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)}, 0};
    return true;
}

void BoxCollider::LoadFields(Fields& fields) {
    Collider::LoadFields(fields);
    Vector3 size = size_;
    fields("size", size);
    // One bad side rejects the whole size, so old and new sides are never mixed.
    if (size.isFinite() && size.x > 0 && size.y > 0 && size.z > 0) size_ = size;
    else Log::Error("BoxCollider: " + gameObject()->name + " has a size that is not positive; keeping its size");
}

}  // namespace engine
