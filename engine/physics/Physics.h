#pragma once
// World-wide physics settings and queries.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class Physics {
public:
    static Vector3 gravity();
    static void SetGravity(Vector3 value);

    // Every collider touching or inside the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // The nearest collider along the ray within `maxDistance`.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e6f,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
};

// Makes Rigidbody, SphereCollider and BoxCollider known to templates and scene files.
void RegisterPhysicsComponents();

}  // namespace engine
