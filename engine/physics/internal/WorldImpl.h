#pragma once
// The Bullet side of PhysicsWorld, shared by its source files.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ContactBook.h"
#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/TriggerOverlap.h"

namespace engine {

// Which pairs the broadphase hands on: the usual rules of a game engine's collision matrix.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Pool sizes for what the game's fields need.
btDefaultCollisionConstructionInfo CollisionPoolSizes();

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    physics::Proxy& NewProxy(physics::ProxyKind kind);
    void RemoveProxy(physics::Proxy& proxy);
    void AddToWorld(physics::Proxy& proxy);
    void RemoveFromWorld(physics::Proxy& proxy);
    // The broadphase box of an object whose pose and interpolated pose are both `pose`: what Bullet's
    // own update gives, from one shape query instead of one per pose. With `stepFollows`, an object the
    // step updates anyway is left alone while its box stays inside its broadphase leaf.
    void UpdateAabbAt(btCollisionObject& object, const btTransform& pose, bool stepFollows);
    // Wakes every body that touches this object: it is about to move or go.
    void WakeTouching(const btCollisionObject* object);
    // The proxies, the Bullet world and the contact book agree (DM_VALIDATE after every step).
    void Validate() const;
    // Counts and, while the debug overlay wants them, collider outlines for it.
    void Report() const;
    // Counted by the write-back, which visits every proxy anyway: colliders in the world and bodies
    // awake after the step.
    int64_t collidersInWorld = 0, bodiesAwake = 0;

    btDefaultCollisionConfiguration config{CollisionPoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    physics::TriggerOverlapCreateFunc sphereBox{config, SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE};
    physics::TriggerOverlapCreateFunc boxSphere{config, BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<physics::Proxy>> proxies;
    physics::ContactBook contacts;
};

// Solver settings shared with the bench's bare world, so both simulate alike.
void ConfigureDynamicsWorld(btDiscreteDynamicsWorld& world);
// Mass, inertia, damping, gravity, freezes and material of a body from its components.
void ApplyBodySettings(physics::Proxy& proxy, Vector3 gravity);
// The damping Bullet needs for the engine's drag at the fixed step.
float DampingForDrag(float drag);

}  // namespace engine
