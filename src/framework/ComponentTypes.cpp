#include "framework/ComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/CoroutineManager.h"
#include "framework/Launch.h"

void RegisterAllComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Add<Launch>("Launch");
    ComponentRegistry::Add<CoroutineManager>("CoroutineManager");
}
