#pragma once
// The 3D physics system: owns the simulated world, keeps it in step with the scene's transforms and
// delivers contact and trigger callbacks after every fixed step.
//
// Contacts: enter once, stay on every later step the contact lasts (sleeping bodies included), exit
// once when the shapes part. A collider that is disabled, deactivated or made a trigger ends its
// contacts with one exit on each side at the next step. Destroying an object ends its contacts
// silently, and objects waiting for a deferred Destroy get no further callbacks.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics {
struct Proxy;
}

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running world, created on first use.
    static PhysicsWorld& Instance() { return Engine::System<PhysicsWorld>(); }

    void FixedStep(float dt) override;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 value);

    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, QueryTriggerInteraction triggers);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, QueryTriggerInteraction triggers,
                 RaycastHit& hit);

    // Components report their lifecycle and changes here.
    void Attach(Rigidbody& body);
    void Detach(Rigidbody& body);
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void ShapeChanged(Collider& collider);
    // A collider is being destroyed: its contacts end silently.
    void Forget(const Collider& collider);
    void KinematicChanged(Rigidbody& body);

    struct Impl;

private:
    static Rigidbody* OwnerOf(const Collider& collider);
    // Brings the Bullet world up to the scene; `stepFollows` when a step of Bullet comes right after.
    void Sync(bool stepFollows = false);
    void Rebuild(physics::Proxy& proxy);
    void Teleport(physics::Proxy& proxy, bool stepFollows);
    void WriteBack();

    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
};

}  // namespace engine
