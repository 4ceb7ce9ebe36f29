#pragma once
// A body simulated in the x/y plane; it writes its position and z rotation back after every step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics2d {
struct Body;
}

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force, Impulse };

// Bit flags for Rigidbody2D::SetConstraints; the values are the ones scene files use.
struct RigidbodyConstraints2D {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1;
    static constexpr int FreezePositionY = 2;
    static constexpr int FreezeRotation = 4;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody2D final : public Component {
public:
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D value);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // A body that is not simulated takes no part in the world at all, as if switched off.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    float mass() const { return mass_; }
    void SetMass(float value);  // must be positive and finite
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float value);
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);

    Vector2 velocity() const;
    void SetVelocity(Vector2 value);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    Vector2 position() const;
    float rotation() const;  // degrees about z
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void LoadFields(Fields& fields) override;

private:
    friend class PhysicsWorld2D;
    bool Refuse(bool bad, const char* what) const;

    physics2d::Body* body_ = nullptr;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    int constraints_ = RigidbodyConstraints2D::None;
    Vector2 velocity_;
    float angularVelocity_ = 0;
};

}  // namespace engine
