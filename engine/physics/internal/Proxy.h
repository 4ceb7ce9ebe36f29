#pragma once
// One object in the Bullet world and the components it stands for.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/PoseStamp.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics {

enum class ProxyKind {
    Body,     // a Rigidbody and every solid collider that belongs to it
    Static,   // one solid collider without a body
    Trigger,  // one trigger collider, riding on a body or static
};

struct Proxy {
    // What the sync and the write-back read of every proxy on every step comes first, so that it shares
    // the fewest cache lines: those passes visit every proxy.
    ProxyKind kind = ProxyKind::Static;
    bool shapeDirty = true;
    bool inWorld = false;
    bool awakeLastStep = true;
    // A kinematic move asked for with MovePosition / MoveRotation, done by the next step.
    bool hasMoveTarget = false;
    // A body's settings that the pair filter and the write-back read for every pair and every body on
    // every step, copied here so those passes need not visit the component.
    bool kinematic = false;
    int frozenPositionAxes = 0;
    float maxAngularVelocity = 0;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    Transform* follows = nullptr;               // whose world pose this object takes
    uint64_t poseStamp = 0;
    Rigidbody* rigidbody = nullptr;  // the body itself, or the one a trigger rides on
    Vector3 scale{1, 1, 1};
    // Where frozen position axes stay.
    Vector3 frozenAt;
    std::vector<Collider*> colliders;  // a body's solids; the one collider otherwise

    std::unique_ptr<btCollisionShape> shape;               // what `object` uses
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // a compound's children
    std::vector<Collider*> shapeOwners;                    // the collider of each compound child, or of the one shape
    btTransform moveTarget;
    size_t index = 0;  // in the world's list

    // What the pair filter asks of an object, kept as the filter group of its broadphase handle: the
    // filter reads it there, beside the boxes the broadphase is comparing, and visits the proxies only
    // for a trigger and a body that might be one body's parts.
    enum FilterFlag : int { kHasShapes = 1, kTrigger = 2, kHasBody = 4, kDynamic = 8 };
    int FilterFlags() const {
        int flags = shapeOwners.empty() ? 0 : kHasShapes;
        if (kind == ProxyKind::Trigger) flags |= kTrigger;
        if (rigidbody) flags |= kHasBody;
        if (kind == ProxyKind::Body && !kinematic) flags |= kDynamic;
        return flags;
    }
    // What the contact gathering asks of an object, kept in the Bullet object beside the pointer to
    // this proxy: whether it is a trigger, and the instance id of its collider when it has just one
    // (so a contact that goes on is named without a visit to the proxy or the collider).
    enum ContactTag : int { kTriggerTag = 1, kSoleCollider = 2 };
    int ContactTags() const {
        return (kind == ProxyKind::Trigger ? kTriggerTag : 0) | (shapeOwners.size() == 1 ? kSoleCollider : 0);
    }
    // Hands changed flags and tags to the Bullet object and its broadphase handle.
    void RefreshTags() const;

    btRigidBody* body() const { return kind == ProxyKind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    bool isTrigger() const { return kind == ProxyKind::Trigger; }
    // The collider a contact or query hit belongs to, from the child index Bullet reports.
    Collider* ColliderAt(int childIndex) const {
        if (shapeOwners.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(shapeOwners.size())) return shapeOwners.front();
        return shapeOwners[childIndex];
    }
    static Proxy* Of(const btCollisionObject* object) { return static_cast<Proxy*>(object->getUserPointer()); }
};

}  // namespace engine::physics
