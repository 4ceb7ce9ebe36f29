#pragma once
// The 2D physics system, on the same rules as the 3D one: code moves of transforms move bodies,
// bodies write their pose back after each step, and contacts enter once, stay on every step they
// last and exit once (disabling a collider: one exit each side; destroying: silently).
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
namespace physics2d {
struct Body;
}

class PhysicsWorld2D final : public EngineSystem {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    static PhysicsWorld2D& Instance() { return Engine::System<PhysicsWorld2D>(); }

    void FixedStep(float dt) override;

    Vector2 gravity() const { return gravity_; }
    void SetGravity(Vector2 value);

    Collider2D* OverlapPoint(Vector2 point);
    std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius);

    void Attach(Rigidbody2D& body);
    void Detach(Rigidbody2D& body);
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);
    void ShapeChanged(Collider2D& collider);
    // A collider is being destroyed: its contacts end silently.
    void Forget(const Collider2D& collider);
    void BodyChanged(Rigidbody2D& body);

    struct Impl;

private:
    static Rigidbody2D* OwnerOf(const Collider2D& collider);
    void Sync();
    void Rebuild(physics2d::Body& body);

    std::unique_ptr<Impl> impl_;
    Vector2 gravity_{0, -9.81f};
};

}  // namespace engine
