#pragma once
// The one place where the game turns a template into a scene object and destroys it again.
#include <string>

#include "engine/core/GameObject.h"

class ResHelper {
public:
    // The parent of pooled objects; nothing sets it, so it stands for "no parent".
    inline static engine::Transform* CacheParent = nullptr;

    // A new object made from the template at `path`, named after the path; null when it is missing.
    static engine::GameObject* InstantiateResourcesModel(const std::string& path);
    static void DestroyGameObject(engine::GameObject* object);
};
