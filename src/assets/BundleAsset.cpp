/*
 * Loads a bundle and its dependencies, either at once or spread over frames, and counts who holds
 * the result. Both ways run the same stages: open the dependency bundle, let BeginDeps turn its
 * list into steps, run each step through the manager of its type, then open the main bundle and
 * finish in Complete or Fail. The state decides what a call may do: AsyncLoad starts a task only
 * from Unload, and references are ignored there. Keep ties each bundle slot to its mount, and
 * refAssets records which references must be given back.
 */
#include "assets/BundleAsset.h"

#include <algorithm>

#include "assets/DependciesInfo.h"
#include "assets/IOTools.h"
#include "assets/TypedAssetManagers.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "framework/CoroutineManager.h"

// One dependency to load: a sprite, mesh or clip bundle by name, or a texture bundle whose texture
// goes into a material of the dependency bundle.
struct BundleAsset::DepStep {
    ResourceType type;
    std::string name;
    // Path of the material inside the dependency bundle without ".json", as BeginDeps stores it in
    // depMaterials; empty for steps that are not textures.
    std::string material;
    std::string attribute;
};

BundleAsset::BundleAsset(AssetManager* creator, std::string bundleName, std::string depBundleName)
    : creator(creator), bundleName(std::move(bundleName)), depBundleName(std::move(depBundleName)) {}

std::shared_ptr<const engine::Bundle> BundleAsset::LoadBundle(const std::string& fileName, uint64_t offset) {
    const std::string path = IOTools::IsResInUpdateDir(fileName) ? IOTools::getUpdateResPath(fileName)
                                                                 : IOTools::GetPackageResPath(fileName);
    // The manifest carries the file's name without its last suffix.
    const std::string_view suffix = IOTools::abSuffix;
    const std::string expected =
        fileName.ends_with(suffix) ? fileName.substr(0, fileName.size() - suffix.size()) : fileName;
    // Stands as the logged reason when the name check below fails and Open is not called.
    std::string error = "not a bundle file name";
    std::shared_ptr<const engine::Bundle> opened;
    if (engine::IsSafeBundleName(fileName)) opened = engine::Bundle::Open(path, offset, expected, error);
    if (!opened) engine::Log::Error("Load bundle error：" + path + " (" + error + ")");
    return opened;
}

std::shared_ptr<BundleAsset::BundleRequest> BundleAsset::asyncLoadBundle(const std::string& fileName) {
    if (!IOTools::IsResInUpdateDir(fileName) && !IOTools::IsResInPackage(fileName)) return nullptr;
    auto request = std::make_shared<BundleRequest>();
    // A file that exists but is refused gives a completed request with a null bundle, so the load
    // task tests both the request and its bundle.
    request->bundle = LoadBundle(fileName);
    request->Complete();
    return request;
}

void BundleAsset::Keep(std::shared_ptr<const engine::Bundle>& slot, std::shared_ptr<const engine::Bundle> opened) {
    // The old bundle is unmounted while the slot still holds it, then the new one is mounted.
    // Passing null just closes the slot, and an empty slot is fine, so a slot has at most one
    // mount.
    if (slot) engine::Resources::Unmount(slot.get());
    slot = std::move(opened);
    if (slot) engine::Resources::Mount(slot);
}

void BundleAsset::UpdateAsyncLoadProcess(int32_t n) {
    // With three dependencies the total is 4, so the reports go 0.25, 0.5, 0.75 and 1. A
    // dependency that RunStep refuses is not counted, so the last report can then stay below 1. A
    // total of zero reports 1.
    curLoadCount += n;
    if (asyncLoadProcess)
        asyncLoadProcess(
            std::min(1.0f, needLoadTotalCount > 0 ? static_cast<float>(curLoadCount) / needLoadTotalCount : 1.0f));
}

void BundleAsset::Load() {
    // A synchronous load takes over from a running task. The task is removed first, since it would
    // otherwise resume and load the same bundles again. Callbacks already queued stay in their
    // lists and run in Complete.
    if (state == AssetLoadingState::Loading) {
        CoroutineManager::Singleton()->RemoveCoroutine(asyncCoroId);
        asyncCoroId = -1;
        if (depBundle && !bundle) ReleaseRefAssets();
        state = AssetLoadingState::Unload;
    }
    if (state != AssetLoadingState::Unload) return;
    // A dependency bundle that the removed task had already opened is used as it is.
    if (!depBundleName.empty() && !depBundle) {
        Keep(depBundle, LoadBundle(depBundleName + IOTools::abSuffix));
        if (!depBundle) return Fail();
    }
    if (depBundle && !LoadDeps()) return Fail();
    if (!bundle) Keep(bundle, LoadBundle(bundleName + IOTools::abSuffix));
    if (!bundle) return Fail();
    Complete();
}

void BundleAsset::Complete() {
    // The object is taken out before the callbacks run, because the object callbacks receive it
    // through GetMainAsset. The count starts from zero afterwards, so a holder takes its reference
    // once the asset is Loaded.
    ExtractMainObject();
    OnLoadCmp();
    state = AssetLoadingState::Loaded;
    refCount = 0;
}

// A bundle that cannot be used leaves nothing of itself mounted: what it would have replaced stays.
void BundleAsset::Fail() {
    UnloadBundles();
    state = AssetLoadingState::Unload;
    refCount = 0;
    DropCallbacks();
}

bool BundleAsset::BeginDeps(std::vector<DepStep>& steps) {
    depMaterials.clear();
    for (const auto& [entry, bytes] : depBundle->entries()) {
        if (!entry.starts_with("Materials/") || !entry.ends_with(".json")) continue;
        // Drops the five characters of ".json": "Materials/Body.json" becomes "Materials/Body",
        // the form that RunStep looks up.
        const std::string path = entry.substr(0, entry.size() - 5);
        if (auto material = engine::Material::Load(path)) depMaterials.emplace_back(path, std::move(material));
    }
    // References left from an earlier attempt are given back here, so running the list again does
    // not hold a dependency twice.
    ReleaseRefAssets();
    auto found = depBundle->FindByAssetName(depBundleName);
    std::string error = "it holds no dependency list \"" + depBundleName + ".json\"";
    std::optional<DependciesInfo> info;
    if (!found.empty()) info = DependciesInfo::Read(*depBundle->Entry(found.front()), error);
    if (!info) {
        engine::Log::Error("BundleAsset: the dependency bundle " + depBundle->where() + " is refused: " + error);
        return false;
    }
    // The extra one is the main bundle, which the load task reports after the dependencies.
    needLoadTotalCount = info->depCount + 1;
    steps.clear();
    for (const auto& name : info->allSpriteDeps) steps.push_back({ResourceType::Sprite, name, {}, {}});
    // One step per texture slot: a texture used by two materials gives two steps and two
    // references, and ReleaseRefAssets later gives back both.
    for (const auto& mat : info->allMatDepInfos)
        for (const auto& tex : mat.matTexInfos)
            steps.push_back({ResourceType::Texture, tex.texName, mat.material, tex.attribute});
    for (const auto& name : info->allMeshDeps) steps.push_back({ResourceType::Mesh, name, {}, {}});
    for (const auto& name : info->allAniClipDeps) steps.push_back({ResourceType::AnimationClip, name, {}, {}});
    return true;
}

bool BundleAsset::RunStep(const DepStep& step) {
    AssetManager* manager =
        step.type == ResourceType::Sprite    ? static_cast<AssetManager*>(SpriteAssetManager::Singleton())
        : step.type == ResourceType::Texture ? TextureAssetManager::Singleton()
        : step.type == ResourceType::Mesh    ? static_cast<AssetManager*>(MeshAssetManager::Singleton())
                                             : AnimationClipAssetManager::Singleton();
    BundleAsset* asset = manager->Load(step.name);
    if (!asset) return false;
    if (step.type == ResourceType::Texture) {
        // GetMainAsset returns by value and get_if points into the variant, so the copy must live
        // as long as the texture pointer is used.
        const MainObject main = asset->GetMainAsset();
        auto* texture = std::get_if<std::shared_ptr<engine::Texture2D>>(&main);
        // The first test catches an asset whose main object is of another kind, the second a
        // texture that is null.
        if (!texture || !*texture) return false;
        auto mat = std::find_if(depMaterials.begin(), depMaterials.end(),
                                [&](const auto& m) { return m.first == step.material; });
        if (mat == depMaterials.end()) {
            engine::Log::Error("BundleAsset: " + depBundle->where() + " lists the material " + step.material +
                               ", which it does not hold");
            return false;
        }
        mat->second->SetTexture(step.attribute, *texture);
    }
    asset->AddRef();
    refAssets.push_back(asset);
    return true;
}

bool BundleAsset::LoadDeps() {
    std::vector<DepStep> steps;
    if (!BeginDeps(steps)) return false;
    // The result is ignored on purpose of the flow: only a damaged list stops the load, while a
    // dependency that gives nothing is passed over.
    for (const auto& step : steps) RunStep(step);
    return true;
}

void BundleAsset::OnLoadCmp() {
    // A callback may start another load of this asset: it joins the next round, not this one.
    auto calls0 = std::move(onLoadCmpCall0);
    auto calls1 = std::move(onLoadCmpCall1);
    // A moved-from vector has no guaranteed content, so both lists are emptied explicitly before
    // callbacks can add to them.
    onLoadCmpCall0.clear();
    onLoadCmpCall1.clear();
    for (auto& call : calls0) call(this);
    if (!calls1.empty()) {
        // Fetched once, after the asset callbacks, and shared by the object callbacks.
        const MainObject main = GetMainAsset();
        for (auto& call : calls1) call(main);
    }
}

void BundleAsset::AsyncLoad(ObjectCallback callback) {
    // An empty callback is allowed and just starts the load. While a load is running the callback
    // only joins the queue; when the asset is Loaded it runs before this call returns.
    if (callback) onLoadCmpCall1.push_back(std::move(callback));
    if (state == AssetLoadingState::Loaded) OnLoadCmp();
    else if (state == AssetLoadingState::Unload) StartLoadTask();
}

void BundleAsset::AsyncLoad(AssetCallback callback) {
    if (callback) onLoadCmpCall0.push_back(std::move(callback));
    if (state == AssetLoadingState::Loaded) OnLoadCmp();
    else if (state == AssetLoadingState::Unload) StartLoadTask();
}

void BundleAsset::StartLoadTask() {
    // The task's first step runs inside AddCoroutine and may already have ended it (a refused bundle).
    const int64_t id = CoroutineManager::Singleton()->AddCoroutine(LoadTask());
    // Keeping the id of an ended task would make Unload remove a task that is gone, and would keep
    // WatchLoads waiting, since it needs -1 to see a refused load.
    asyncCoroId = state == AssetLoadingState::Loading ? id : -1;
}

engine::Coroutine BundleAsset::LoadTask() {
    if (state != AssetLoadingState::Unload) co_return;
    state = AssetLoadingState::Loading;
    // Counts the main bundle alone until BeginDeps puts in the real total.
    needLoadTotalCount = 1;
    curLoadCount = 0;
    if (!depBundleName.empty() && !depBundle) {
        Keep(depBundle, LoadBundle(depBundleName + IOTools::abSuffix));
        if (!depBundle) {
            asyncCoroId = -1;
            Fail();
            co_return;
        }
    }
    if (depBundle) {
        std::vector<DepStep> steps;
        if (!BeginDeps(steps)) {
            asyncCoroId = -1;
            Fail();
            co_return;
        }
        for (const auto& step : steps)
            if (RunStep(step)) {
                UpdateAsyncLoadProcess(1);
                // Load or Unload may remove the task during this pause. What it has opened and
                // referenced so far is in members, so they can release it without the task.
                co_yield nullptr;
            }
    }
    auto request = asyncLoadBundle(bundleName + IOTools::abSuffix);
    if (request) co_yield engine::WaitForAsync(request);
    // Cleared before Complete runs the callbacks: a callback that calls Unload would otherwise ask
    // the runner to remove the very task it is running in.
    asyncCoroId = -1;
    if (!request || !request->bundle) {
        engine::Log::Error("加载bundle出错:" + bundleName + IOTools::abSuffix);
        Fail();
        co_return;
    }
    Keep(bundle, request->bundle);
    UpdateAsyncLoadProcess(1);
    Complete();
}

void BundleAsset::ReleaseRefAssets() {
    // One RemoveRef per entry, repeated entries included. The pointers do not own the assets;
    // their managers do.
    for (BundleAsset* asset : refAssets) asset->RemoveRef();
    refAssets.clear();
}

void BundleAsset::UnloadBundles() {
    // The typed object goes first, while its bundles are still mounted. The dependencies are
    // released last, after the materials that use their textures are dropped.
    ReleaseMainObject();
    Keep(depBundle, nullptr);
    Keep(bundle, nullptr);
    depMaterials.clear();
    ReleaseRefAssets();
}

void BundleAsset::Unload() {
    // The task must go first, or it would resume later and mount bundles for an asset that counts
    // as unloaded.
    if (asyncCoroId != -1) {
        CoroutineManager::Singleton()->RemoveCoroutine(asyncCoroId);
        asyncCoroId = -1;
    }
    UnloadBundles();
    state = AssetLoadingState::Unload;
    refCount = 0;
}

void BundleAsset::AddRef() {
    if (state == AssetLoadingState::Unload) return;
    // Counts only while the asset is loading or loaded.
    refCount = std::max<int64_t>(refCount, 0) + 1;
}

void BundleAsset::RemoveRef() {
    if (state == AssetLoadingState::Unload) return;
    // Stops at zero, so a surplus release does not cancel a later AddRef. Reaching zero unloads
    // nothing by itself; that is left to UnloadUnreferencedResources.
    refCount = std::max<int64_t>(refCount - 1, 0);
}

void BundleAsset::DropCallbacks() {
    onLoadCmpCall0.clear();
    onLoadCmpCall1.clear();
}
