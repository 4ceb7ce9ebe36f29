#pragma once
// One Box2D body and the components it stands for.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace engine::physics2d {

struct Body {
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for the static body of one collider
    std::vector<Collider2D*> colliders;
    std::vector<b2Fixture*> fixtures;
    Transform* follows = nullptr;
    uint64_t poseStamp = 0;
    Vector3 scale{1, 1, 1};
    bool shapeDirty = true;
    bool awakeLastStep = true;
    bool hasMoveTarget = false;
    b2Vec2 targetPosition{0, 0};
    float targetAngle = 0;  // radians
    b2Vec2 frozenAt{0, 0};
    size_t index = 0;
};

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

}  // namespace engine::physics2d
