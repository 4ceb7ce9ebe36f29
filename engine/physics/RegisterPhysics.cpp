/*
 * Gives ComponentRegistry the rigid body and the two collider types, each under a string that
 * equals its class name.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
    ComponentRegistry::Add<Rigidbody>("Rigidbody");
    ComponentRegistry::Add<SphereCollider>("SphereCollider");
    ComponentRegistry::Add<BoxCollider>("BoxCollider");
}

}  // namespace engine
