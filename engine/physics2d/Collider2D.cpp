/*
 * Holds the settings of 2D colliders and ties their life cycle to PhysicsWorld2D. Setters store an
 * accepted value and then call ShapeChanged, which marks the body dirty; the fixtures themselves
 * are rebuilt later, when the world syncs. During a rebuild the world calls Describe with the
 * object's scale to get the circle or box. LoadFields writes the members directly and marks
 * nothing dirty.
 */
#include "engine/physics2d/Collider2D.h"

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
// Describe fails on a scale that would flatten the shape in x or y. The size of z does not matter,
// but it must still be finite.
bool Usable(Vector3 s) {
    return s.isFinite() && std::fabs(s.x) > 1e-6f && std::fabs(s.y) > 1e-6f;
}

}  // namespace

void Collider2D::OnEnable() {
    PhysicsWorld2D::Instance().Attach(*this);
}

void Collider2D::OnDisable() {
    if (auto* world = Engine::FindSystem<PhysicsWorld2D>()) world->Detach(*this);
}

void Collider2D::OnDestroy() {
    if (auto* world = Engine::FindSystem<PhysicsWorld2D>()) world->Forget(*this);
}

void Collider2D::ShapeChanged() {
    if (auto* world = Engine::FindSystem<PhysicsWorld2D>()) world->ShapeChanged(*this);
}

void Collider2D::SetIsTrigger(bool value) {
    isTrigger_ = value;
    ShapeChanged();
}

void Collider2D::SetOffset(Vector2 value) {
    if (!Finite(value)) return Log::Error("Collider2D: refused a non-finite offset for " + gameObject()->name);
    offset_ = value;
    ShapeChanged();
}

void Collider2D::SetMaterial(PhysicsMaterial2D m) {
    // NaN < 0 is false, so the sign tests alone would let NaN through.
    if (!std::isfinite(m.friction) || !std::isfinite(m.bounciness) || m.friction < 0 || m.bounciness < 0)
        return Log::Error("Collider2D: refused a material with negative or non-finite values for " +
                          gameObject()->name);
    material_ = m;
    ShapeChanged();
}

// Null has two meanings: the collider is not attached, or it is attached to a static body of its
// own.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    return body_ ? body_->rigidbody : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!body_ || !Finite(point)) return false;
    // Tests the fixture as last built and placed, so a collider attached since the last sync has
    // none yet and gives false.
    for (b2Fixture* f : body_->fixtures)
        if (physics2d::ColliderOf(f) == this) return f->TestPoint({point.x, point.y});
    return false;
}

void Collider2D::LoadFields(Fields& fields) {
    fields("isTrigger", isTrigger_);
    Vector2 offset = offset_;
    fields("offset", offset);
    if (Finite(offset)) offset_ = offset;
    // Fields are read into a copy and judged one by one, so a bad friction keeps the old friction
    // without losing a good bounciness.
    PhysicsMaterial2D m = material_;
    fields("friction", m.friction);
    fields("bounciness", m.bounciness);
    if (std::isfinite(m.friction) && m.friction >= 0) material_.friction = m.friction;
    if (std::isfinite(m.bounciness) && m.bounciness >= 0) material_.bounciness = m.bounciness;
}

void CircleCollider2D::SetRadius(float value) {
    // Written as !(value > 0) so that NaN is refused too.
    if (!(value > 0) || !std::isfinite(value))
        return Log::Error("CircleCollider2D: refused a radius that is not positive and finite for " +
                          gameObject()->name);
    radius_ = value;
    ShapeChanged();
}

bool CircleCollider2D::Describe(Vector3 s, ShapeDesc& out) const {
    if (!Usable(s)) return false;
    Vector2 scaled{offset().x * s.x, offset().y * s.y};
    // Radius 0.5 at scale (2, -3) gives 0.5 * 3 = 1.5. The offset keeps the sign of the scale, so
    // a mirrored object mirrors it.
    out = ShapeDesc{Shape::Circle, scaled, {}, radius_ * std::max(std::fabs(s.x), std::fabs(s.y))};
    return true;
}

void CircleCollider2D::LoadFields(Fields& fields) {
    Collider2D::LoadFields(fields);
    float radius = radius_;
    fields("radius", radius);
    if (radius > 0 && std::isfinite(radius)) radius_ = radius;
    else
        Log::Error("CircleCollider2D: " + gameObject()->name + " has a radius that is not positive; keeping " +
                   std::to_string(radius_));
}

void BoxCollider2D::SetSize(Vector2 value) {
    if (!Finite(value) || !(value.x > 0 && value.y > 0))
        return Log::Error("BoxCollider2D: refused a size that is not positive and finite for " + gameObject()->name);
    size_ = value;
    ShapeChanged();
}

bool BoxCollider2D::Describe(Vector3 s, ShapeDesc& out) const {
    if (!Usable(s)) return false;
    Vector2 scaled{offset().x * s.x, offset().y * s.y};
    // Size (2, 1) at scale (-3, 4) gives half extents (3, 2); fabs keeps them positive under a
    // mirrored scale.
    out = ShapeDesc{Shape::Box, scaled, {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f}, 0};
    return true;
}

void BoxCollider2D::LoadFields(Fields& fields) {
    Collider2D::LoadFields(fields);
    Vector2 size = size_;
    fields("size", size);
    if (Finite(size) && size.x > 0 && size.y > 0) size_ = size;
    else Log::Error("BoxCollider2D: " + gameObject()->name + " has a size that is not positive; keeping its size");
}

}  // namespace engine
