#pragma once
// One loadable bundle: its file, an optional dependency bundle, its loading state, how many holders
// it has and the assets it holds in turn. Loads run at once (`Load`) or as a task of the task
// runner (`AsyncLoad`), one frame per dependency, reporting progress. While an asset is loaded its
// bundles are mounted, so the resource paths they hold read from them; `Unload` takes them away and
// what they replaced is in use again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "assets/ResourceType.h"
#include "engine/core/Coroutine.h"
#include "engine/resources/Bundle.h"
#include "engine/resources/Resources.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

class AssetManager;

class BundleAsset {
public:
    // What callers take out of an asset: the bundle itself, a template, or a texture.
    using MainObject = std::variant<std::monostate, std::shared_ptr<const engine::Bundle>,
                                    std::shared_ptr<const engine::Prefab>, std::shared_ptr<engine::Texture2D>>;
    using AssetCallback = std::function<void(BundleAsset*)>;
    using ObjectCallback = std::function<void(const MainObject&)>;

    BundleAsset(AssetManager* creator, std::string bundleName, std::string depBundleName = {});
    virtual ~BundleAsset() = default;
    BundleAsset(const BundleAsset&) = delete;
    BundleAsset& operator=(const BundleAsset&) = delete;

    virtual int64_t ReferenceCount() const { return refCount; }
    virtual MainObject GetMainAsset() const { return bundle; }
    virtual void Load();
    virtual void OnLoadCmp();
    virtual void AsyncLoad(ObjectCallback callback);
    virtual void AsyncLoad(AssetCallback callback);
    virtual void Unload();
    virtual void AddRef();
    virtual void RemoveRef();
    AssetManager* GetCreator() const { return creator; }
    AssetLoadingState ResState() const { return state; }

    // Opens "<name><suffix>" from the update directory when it is there, else from the package
    // folder. Null, with the line "Load bundle error：<path>" and why, when it cannot be used.
    static std::shared_ptr<const engine::Bundle> LoadBundle(const std::string& fileName, uint64_t offset = 0);

    // A started opening of a bundle file; the load task waits for it.
    struct BundleRequest : engine::AsyncOperation {
        std::shared_ptr<const engine::Bundle> bundle;
    };
    // Starts opening the file; null when it is in neither folder. The archive is read and checked
    // when the request starts; the task resumes the frame after, so a run's frames stay the same.
    static std::shared_ptr<BundleRequest> asyncLoadBundle(const std::string& fileName);

    void UpdateAsyncLoadProcess(int32_t n);

    AssetManager* creator = nullptr;
    AssetLoadingState state = AssetLoadingState::Unload;
    std::string bundleName;
    std::string depBundleName;
    std::shared_ptr<const engine::Bundle> bundle;
    std::shared_ptr<const engine::Bundle> depBundle;
    int64_t refCount = 0;
    std::vector<AssetCallback> onLoadCmpCall0;
    std::vector<ObjectCallback> onLoadCmpCall1;
    std::function<void(float)> asyncLoadProcess;
    int32_t needLoadTotalCount = 0;
    int32_t curLoadCount = 0;
    int64_t asyncCoroId = -1;
    std::vector<BundleAsset*> refAssets;

protected:
    // Main bundle opened: typed assets take their object out here.
    virtual void ExtractMainObject() {}
    // Typed assets let go of their object here.
    virtual void ReleaseMainObject() {}
    // Closes both bundles and lets go of the dependencies (the common unload).
    void UnloadBundles();

private:
    struct DepStep;
    void StartLoadTask();
    engine::Coroutine LoadTask();
    // Reads the dependency list and loads every material of the dependency bundle; false (logged)
    // when the list is damaged, and then nothing of this asset is used.
    bool BeginDeps(std::vector<DepStep>& steps);
    // Loads one dependency through its manager and references it; false when it gave nothing to
    // reference (a texture bundle without its texture).
    bool RunStep(const DepStep& step);
    // Every dependency at once (the synchronous load).
    bool LoadDeps();
    void Keep(std::shared_ptr<const engine::Bundle>& slot, std::shared_ptr<const engine::Bundle> opened);
    // Both bundles opened: the object is taken out, the callbacks run, the state is Loaded.
    void Complete();
    void Fail();
    void DropCallbacks();
    void ReleaseRefAssets();

    std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>> depMaterials;
};
