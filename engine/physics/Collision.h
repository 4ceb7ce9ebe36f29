#pragma once
// What a contact callback receives: the other side of the contact, seen from the receiving object.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;        // from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other body, null for a static collider
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;  // empty on exit
    Vector3 relativeVelocity;            // the other body's velocity minus this body's, after the step
    Vector3 impulse;                     // total impulse the solver applied on this side during the step

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace engine
