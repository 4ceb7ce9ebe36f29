#pragma once
// The shape of an object for collisions, triggers and queries. A collider belongs to the nearest
// enabled Rigidbody on its own object or a parent (all of them together form one body); without one
// it is static. Transform scale scales the shape.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace engine {

class Rigidbody;
namespace physics {
struct Proxy;
class ContactBook;
}  // namespace physics

struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 no bounce, 1 keeps all speed
};

class Collider : public Component {
public:
    enum class Shape { Sphere, Box };
    // A shape in the collider's own frame, already scaled: a sphere radius or box half extents.
    struct ShapeDesc {
        Shape shape;
        Vector3 center;
        Vector3 halfExtents;
        float radius = 0;
    };

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);
    PhysicMaterial material() const { return material_; }
    void SetMaterial(PhysicMaterial value);

    // The body this collider is part of, or null while it is static or out of the world.
    Rigidbody* attachedRigidbody() const { return attachedRigidbody_; }

    // The scaled shape for a given world scale; false when the size is unusable (zero, negative).
    virtual bool Describe(Vector3 lossyScale, ShapeDesc& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LoadFields(Fields& fields) override;

protected:
    // Call after anything that changes the shape.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class physics::ContactBook;
    // Joins the collider to its object in the world (or to none), with the body that object stands for.
    void SetProxy(physics::Proxy* proxy);
    // The object of the body this collider is part of: what contact delivery asks on every contact.
    GameObject* bodyObject() const { return bodyObject_; }

    physics::Proxy* proxy_ = nullptr;
    Rigidbody* attachedRigidbody_ = nullptr;
    GameObject* bodyObject_ = nullptr;
    btRigidBody* solidBody_ = nullptr;  // the Bullet body this collider is a solid part of
    int childIndex_ = 0;
    bool isTrigger_ = false;
    Vector3 center_;
    PhysicMaterial material_;
};

}  // namespace engine
