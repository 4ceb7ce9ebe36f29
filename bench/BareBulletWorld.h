/*
 * Builds a Bullet world out of static boxes and balls and advances it one step per call, so that a
 * scene copied in its present state can be timed as physics alone. The constructor applies the
 * engine's world settings and the gravity, AddStaticBox and AddBall fill the world, and Step moves
 * it. Shapes and bodies are owned here while Bullet keeps plain pointers to them, so their
 * lifetimes depend on the destructor and on member order.
 */
#pragma once
// A plain Bullet world with the engine's solver, sleeping, damping and freeze settings, and nothing
// else: the baseline that benchmarks hold the engine and the game against.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldImpl.h"

namespace bench {

struct BareBall {
    engine::Vector3 at;
    engine::Quaternion rotation;
    engine::Vector3 velocity, angularVelocity;
    float radius = 0.5f;
    float mass = 1;
    float drag = 0, angularDrag = 0.05f;  // the engine's defaults
    int constraints = engine::RigidbodyConstraints::None;
    engine::PhysicMaterial material;
};

class BareBulletWorld {
public:
    explicit BareBulletWorld(engine::Vector3 gravity = {0, -9.81f, 0}) {
        engine::ConfigureDynamicsWorld(world_);
        world_.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
    }
    ~BareBulletWorld() {
        // The world outlives objects_ during destruction and would be left with pointers to freed
        // bodies, so each one is taken out first.
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    void AddStaticBox(engine::Vector3 at, engine::Quaternion rotation, engine::Vector3 halfExtents,
                      engine::PhysicMaterial material = {}) {
        shapes_.push_back(std::make_unique<btBoxShape>(Bt(halfExtents)));
        auto wall = std::make_unique<btCollisionObject>();
        wall->setCollisionShape(shapes_.back().get());
        wall->setWorldTransform(btTransform(Bt(rotation), Bt(at)));
        wall->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Bullet skips a pair when neither side is active. A wall left active would keep its
        // contacts with sleeping balls being computed.
        wall->forceActivationState(ISLAND_SLEEPING);
        wall->setFriction(material.friction);
        wall->setRestitution(material.bounciness);
        world_.addCollisionObject(wall.get());
        objects_.push_back(std::move(wall));
    }

    void AddBall(const BareBall& b) {
        using RC = engine::RigidbodyConstraints;
        shapes_.push_back(std::make_unique<btSphereShape>(b.radius));
        btVector3 inertia;
        shapes_.back()->calculateLocalInertia(b.mass, inertia);
        auto body = std::make_unique<btRigidBody>(b.mass, nullptr, shapes_.back().get(), inertia);
        body->setWorldTransform(btTransform(Bt(b.rotation), Bt(b.at)));
        body->setSleepingThresholds(0.1f, 0.1f);
        // Bullet's damping is the fraction of speed lost per second, so drag has to be converted
        // first.
        body->setDamping(engine::DampingForDrag(b.drag), engine::DampingForDrag(b.angularDrag));
        auto free = [&b](int flag) { return b.constraints & flag ? 0.0f : 1.0f; };
        body->setLinearFactor(
            btVector3(free(RC::FreezePositionX), free(RC::FreezePositionY), free(RC::FreezePositionZ)));
        body->setAngularFactor(
            btVector3(free(RC::FreezeRotationX), free(RC::FreezeRotationY), free(RC::FreezeRotationZ)));
        // The factors scale impulses and forces, not a velocity set directly, so frozen axes are
        // cleared by hand: with FreezePositionZ the factor is (1, 1, 0), and (3, -2, 5) becomes
        // (3, -2, 0).
        body->setLinearVelocity(Bt(b.velocity) * body->getLinearFactor());
        body->setAngularVelocity(Bt(b.angularVelocity) * body->getAngularFactor());
        body->setFriction(b.material.friction);
        body->setRestitution(b.material.bounciness);
        world_.addRigidBody(body.get());
        objects_.push_back(std::move(body));
    }

    // Zero substeps makes Bullet take one step of exactly dt, with no accumulated remainder and no
    // interpolation.
    void Step(float dt) { world_.stepSimulation(dt, 0, dt); }

private:
    static btVector3 Bt(engine::Vector3 v) { return btVector3(v.x, v.y, v.z); }
    static btQuaternion Bt(engine::Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }

    // Order matters: world_ points to the four members before it, and bodies point to shapes.
    // Reverse destruction frees bodies, then shapes, then the world, then its helpers.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

}  // namespace bench
