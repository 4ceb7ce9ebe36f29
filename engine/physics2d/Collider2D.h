#pragma once
// A 2D shape in the x/y plane for contacts, triggers and queries. It belongs to the nearest enabled
// Rigidbody2D on its object or a parent; without one it is static. Transform scale scales it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;
namespace physics2d {
struct Body;
}

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};

class Collider2D : public Component {
public:
    enum class Shape { Circle, Box };
    // A shape in the collider's own frame, already scaled.
    struct ShapeDesc {
        Shape shape;
        Vector2 offset;
        Vector2 halfExtents;
        float radius = 0;
    };

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 value);
    PhysicsMaterial2D material() const { return material_; }
    void SetMaterial(PhysicsMaterial2D value);

    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point lies inside this collider.
    bool OverlapPoint(Vector2 point) const;

    virtual bool Describe(Vector3 lossyScale, ShapeDesc& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LoadFields(Fields& fields) override;

protected:
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;
    physics2d::Body* body_ = nullptr;
    bool isTrigger_ = false;
    Vector2 offset_;
    PhysicsMaterial2D material_;
};

// A circle; its radius scales by the larger of the object's x and y scale.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);  // zero, negative and non-finite radii are refused
    bool Describe(Vector3 lossyScale, ShapeDesc& out) const override;
    void LoadFields(Fields& fields) override;

private:
    float radius_ = 0.5f;
};

// A rectangle; each side scales with its axis of the object's scale.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 value);  // both sides must be positive and finite
    bool Describe(Vector3 lossyScale, ShapeDesc& out) const override;
    void LoadFields(Fields& fields) override;

private:
    Vector2 size_{1, 1};
};

}  // namespace engine
