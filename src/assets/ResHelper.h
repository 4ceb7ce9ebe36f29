#pragma once
// The one place where the game turns a template into a scene object and destroys it again.
#include <string>

#include "engine/core/GameObject.h"
#include "framework/InstanceGameObjectCache.h"

class ResHelper {
public:
    // The parent of pooled objects; nothing sets it, so it stands for "no parent".
    inline static engine::Transform* CacheParent = nullptr;

    // A new object made from the template at `path`, named after the path; null when it is missing.
    static engine::GameObject* InstantiateResourcesModel(const std::string& path);
    static void DestroyGameObject(engine::GameObject* object);

    // Pools for model and effect instances; the game's own spawns do not use them (each spawn makes
    // a new object), they are there for content that wants reuse.
    inline static InstanceGameObjectCache modelPools;
    inline static InstanceGameObjectCache effectPools;
    static void ClearAllCache();
};
