#pragma once
// World-wide 2D physics settings and queries.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

class Physics2D {
public:
    static Vector2 gravity();
    static void SetGravity(Vector2 value);

    // A collider containing the point, or null.
    static Collider2D* OverlapPoint(Vector2 point);
    // Every collider touching or inside the circle, in no particular order.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius);
    static Collider2D* OverlapCircle(Vector2 center, float radius);
};

// Makes Rigidbody2D, CircleCollider2D and BoxCollider2D known to templates and scene files.
void RegisterPhysics2DComponents();

}  // namespace engine
