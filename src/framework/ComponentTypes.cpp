/*
 * Adds five application component types to the component registry, each under a string name, after
 * running the engine's own registration for gestures and physics.
 */
#include "framework/ComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/gestures/GestureComponents.h"
#include "engine/physics/Physics.h"
#include "framework/CoroutineManager.h"
#include "framework/Launch.h"
#include "services/EditorAdManager.h"
#include "services/FacebookManager.h"
#include "services/OMManager.h"

void RegisterAllComponents() {
    using engine::ComponentRegistry;
    engine::RegisterGestureComponents();
    engine::RegisterPhysicsComponents();
    // The name is a literal separate from the template argument, so renaming a class leaves the
    // string it is registered under unchanged.
    ComponentRegistry::Add<Launch>("Launch");
    ComponentRegistry::Add<CoroutineManager>("CoroutineManager");
    ComponentRegistry::Add<OMManager>("OMManager");
    ComponentRegistry::Add<EditorAdManager>("EditorAdManager");
    ComponentRegistry::Add<FacebookManager>("FacebookManager");
}
