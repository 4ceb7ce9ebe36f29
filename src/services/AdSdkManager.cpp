/*
 * Picks an ad back end from the scene's live objects and remembers it, so neither the switch nor
 * the search is consulted again while that object exists.
 */
#include "services/AdSdkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/EditorAdManager.h"
#include "services/OMManager.h"

namespace {

template <class T>
T* FindInScene() {
    T* found = nullptr;
    engine::World::ForEachObject([&](engine::GameObject& object) {
        // The walk goes on after a match; testing found first keeps the earliest one.
        if (!found && object.activeInHierarchy() && !object.destroyPending()) found = object.GetComponent<T>();
    });
    return found;
}

}  // namespace

AdSdkBase* AdSdkManager::Instance() {
    if (instance) return instance.get();
    AdSdkBase* chosen = (!adSwitch || adSwitch()) ? FindInScene<OMManager>() : nullptr;
    if (!chosen) chosen = FindInScene<EditorAdManager>();
    if (!chosen) {
        engine::Log::Warning("AdSdkManager: no ad back end in the scene; using an EditorAdManager");
        chosen = engine::GameObject::Create("EditorAdManager")->AddComponent<EditorAdManager>();
    }
    instance = chosen;
    return chosen;
}
