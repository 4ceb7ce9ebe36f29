#pragma once
// A simulated body: gravity, forces, impulses and contacts move it, and it writes its pose back to
// the transform after every physics step. Kinematic bodies are moved by code and push others.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace engine {

namespace physics {
struct Proxy;
}

enum class ForceMode {
    Force,           // mass × distance / s², spread over the next step
    Acceleration,    // distance / s², spread over the next step, whatever the mass
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

// Bit flags for Rigidbody::SetConstraints; the values are the ones scene files use.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float value);  // must be positive and finite
    // Each step the speed is divided by (1 + drag × dt); likewise the spin by angular drag.
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);

    Vector3 velocity() const;
    void SetVelocity(Vector3 value);
    // Radians per second, capped at maxAngularVelocity.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float value);

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);

    // The body's pose in the world (the transform's, once the step has written it back).
    Vector3 position() const;
    Quaternion rotation() const;
    // Kinematic bodies travel there during the next step, pushing what they meet; dynamic ones jump.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A push along the direction from `explosionPosition` lowered by `upwardsModifier` along world up
    // to the body's centre. With radius 0 the whole `force` applies at any distance; otherwise it falls
    // off linearly with the distance from `explosionPosition`, to nothing at `radius`.
    void AddExplosionForce(float force, Vector3 explosionPosition, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void LoadFields(Fields& fields) override;

private:
    friend class PhysicsWorld;
    bool Refuse(bool bad, const char* what) const;

    physics::Proxy* proxy_ = nullptr;
    // The proxy's Bullet body, for the velocity reads every ball makes on every step.
    btRigidBody* body_ = nullptr;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    int constraints_ = RigidbodyConstraints::None;
    // Kept while the body is out of the world.
    Vector3 velocity_;
    Vector3 angularVelocity_;
};

}  // namespace engine
