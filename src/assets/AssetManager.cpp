/*
 * Finds the manager for a resource type and, inside it, the bundle asset for a name, then passes
 * loading and reference counting on to that asset. Loading goes through getOrCreateResourceRefObj
 * and may make an asset, while the other calls go through GetAsset and do nothing for an unknown
 * name.
 */
#include "assets/AssetManager.h"

#include "engine/core/Log.h"

void AssetManager::AddResourceMgr(ResourceType type, AssetManager* manager) {
    // The first manager of a type stays; a second one is logged and ignored.
    if (resMgrMaps.count(type)) {
        engine::Log::Error("AssetManager: a manager of type " + std::to_string(static_cast<int>(type)) +
                           " is already registered");
        return;
    }
    resMgrMaps[type] = manager;
}

AssetManager* AssetManager::getResourceMgr(ResourceType type) {
    auto it = resMgrMaps.find(type);
    return it == resMgrMaps.end() ? nullptr : it->second;
}

void AssetManager::UnloadAllUnusedAsset() {
    for (auto& [type, manager] : resMgrMaps) manager->UnloadUnreferencedResources();
}

void AssetManager::ResetAll() {
    for (auto& [type, manager] : resMgrMaps) {
        manager->Forget();
        for (auto& [name, asset] : manager->assets) asset->Unload();
        manager->assets.clear();
    }
}

BundleAsset* AssetManager::GetAsset(const std::string& name) const {
    auto it = assets.find(StringExtension::toLower(name));
    return it == assets.end() ? nullptr : it->second.get();
}

BundleAsset* AssetManager::Load(const std::string& name) {
    BundleAsset* asset = getOrCreateResourceRefObj(name);
    // An asset that is still loading is passed on too, and its Load takes over from the running
    // task. A refused bundle still gives a non-null asset, so success shows in ResState and not in
    // the pointer.
    if (asset && asset->ResState() != AssetLoadingState::Loaded) asset->Load();
    return asset;
}

BundleAsset* AssetManager::AsyncLoad(const std::string& name, BundleAsset::AssetCallback callback) {
    BundleAsset* asset = getOrCreateResourceRefObj(name);
    // For an asset that is already loaded the callback runs inside this call, before the pointer
    // is returned.
    if (asset) asset->AsyncLoad(std::move(callback));
    return asset;
}

BundleAsset* AssetManager::AsyncLoad(const std::string& name, BundleAsset::ObjectCallback callback) {
    BundleAsset* asset = getOrCreateResourceRefObj(name);
    if (asset) asset->AsyncLoad(std::move(callback));
    return asset;
}

void AssetManager::addRef(const std::string& name) {
    if (BundleAsset* asset = GetAsset(name)) asset->AddRef();
}

void AssetManager::RemoveRef(const std::string& name) {
    if (BundleAsset* asset = GetAsset(name)) asset->RemoveRef();
}

void AssetManager::Unload(const std::string& name) {
    if (BundleAsset* asset = GetAsset(name)) asset->Unload();
}

void AssetManager::UnloadUnreferencedResources() {
    // Unloading an asset gives back its references on dependencies. One that drops to zero after
    // the sweep has passed it stays loaded until the next sweep.
    for (auto& [name, asset] : assets)
        if (asset->ResState() != AssetLoadingState::Unload && asset->ReferenceCount() <= 0) asset->Unload();
}

bool AssetManager::IsAssetLoaded(const std::string& name) const {
    BundleAsset* asset = GetAsset(name);
    return asset && asset->ResState() == AssetLoadingState::Loaded;
}
