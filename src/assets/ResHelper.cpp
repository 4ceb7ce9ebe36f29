/*
 * Makes scene objects from templates by resource path, destroys them, and empties the two instance
 * pools.
 */
#include "assets/ResHelper.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

engine::GameObject* ResHelper::InstantiateResourcesModel(const std::string& path) {
    auto prefab = engine::Resources::LoadPrefab(path);
    if (!prefab) {
        engine::Log::Error("load res error:" + path);
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*prefab);
    // A failed load and a failed instantiation look the same to the caller: one log text and null.
    if (!object) {
        engine::Log::Error("load res error:" + path);
        return nullptr;
    }
    object->name = path;
    return object;
}

void ResHelper::DestroyGameObject(engine::GameObject* object) {
    // Null is accepted and ignored.
    if (object) engine::Destroy(object);
}

void ResHelper::ClearAllCache() {
    modelPools.cleanAll();
    effectPools.cleanAll();
}
