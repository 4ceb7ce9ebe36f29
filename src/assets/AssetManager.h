#pragma once
// A registry of typed managers, one per resource type, each owning the bundle assets of its type by
// lower-cased name (Names "Hero" and "hero" are one asset). Assets are made on first request and
// stay in their manager's map for the whole run; only their bundles come and go.
#include <map>
#include <memory>
#include <string>

#include "assets/BundleAsset.h"
#include "assets/ResourceType.h"
#include "framework/StringExtension.h"

class AssetManager {
public:
    virtual ~AssetManager() = default;

    static void AddResourceMgr(ResourceType type, AssetManager* manager);
    static AssetManager* getResourceMgr(ResourceType type);
    // Unloads every asset without holders, in every registered manager.
    static void UnloadAllUnusedAsset();
    // Unloads and forgets every asset of every manager: a fresh process, for tests.
    static void ResetAll();

    // The asset of that name, made on first request; the base manager makes none.
    virtual BundleAsset* getOrCreateResourceRefObj(const std::string& name) { return nullptr; }
    BundleAsset* GetAsset(const std::string& name) const;
    // The asset, loaded at once when it was not.
    virtual BundleAsset* Load(const std::string& name);
    virtual BundleAsset* AsyncLoad(const std::string& name, BundleAsset::AssetCallback callback);
    virtual BundleAsset* AsyncLoad(const std::string& name, BundleAsset::ObjectCallback callback);
    virtual void addRef(const std::string& name);
    virtual void RemoveRef(const std::string& name);
    virtual void Unload(const std::string& name);
    virtual void UnloadUnreferencedResources();
    bool IsAssetLoaded(const std::string& name) const;

    std::map<std::string, std::unique_ptr<BundleAsset>> assets;

protected:
    // Lets go of whatever the manager holds besides its assets (ResetAll).
    virtual void Forget() {}

private:
    inline static std::map<ResourceType, AssetManager*> resMgrMaps;
};

// A typed manager: one process-wide instance (`Singleton`), registered under its type when first
// used, that makes assets of its own kind.
template <class Self, class Asset, ResourceType Type>
class TypedAssetManager : public AssetManager {
public:
    static constexpr ResourceType resourceType = Type;

    static Self* Singleton() {
        if (!ins) {
            ins = new Self();  // lives for the whole process, like the assets it owns
            AddResourceMgr(Type, ins);
        }
        return ins;
    }

    BundleAsset* getOrCreateResourceRefObj(const std::string& name) override {
        const std::string key = StringExtension::toLower(name);
        auto& slot = assets[key];
        if (!slot) slot = std::make_unique<Asset>(this, name);
        return slot.get();
    }

private:
    inline static Self* ins = nullptr;
};
