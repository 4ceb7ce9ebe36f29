/*
 * Enters the three 2D physics components in the component registry, each under a string name equal
 * to its class name.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

void RegisterPhysics2DComponents() {
    ComponentRegistry::Add<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Add<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Add<BoxCollider2D>("BoxCollider2D");
}

}  // namespace engine
