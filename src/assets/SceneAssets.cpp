/*
 * Loads a scene in two stages: first its bundles, through the base class, then the scene itself,
 * in a coroutine. LoadScene registers the callbacks and starts the bundles; OnLoadCmp then starts
 * SceneLoadTask, which builds the scene and calls the base OnLoadCmp to finish. sceneTaskId is -1
 * unless a build is running, and sceneLoaded tells whether there are roots for Unload to destroy.
 */
#include "assets/SceneAssets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/CoroutineManager.h"

// Only the bundle names are lower-cased; sceneName keeps its case for the scene load and the root
// lookup.
SceneAsset::SceneAsset(AssetManager* creator, const std::string& name)
    : BundleAsset(creator, "s_" + StringExtension::toLower(name), "dep_" + StringExtension::toLower(name)),
      sceneName(name) {
    asyncLoadProcess = [this](float progress) { ReportLoadUpdate(0.7f * progress); };
}

void SceneAsset::Load() {
    engine::Log::Error("scene res sync Load error!!");
}

void SceneAsset::AddLoadUpdateCall(std::function<void(float)> call) {
    if (call) onLoadUpdate.push_back(std::move(call));
}

void SceneAsset::ReportLoadUpdate(float progress) {
    for (auto& call : onLoadUpdate) call(progress);
}

// The bundles are in: the scene is built, and only then do the completion callbacks run.
void SceneAsset::OnLoadCmp() {
    if (sceneLoaded) return BundleAsset::OnLoadCmp();
    // The id test keeps a second call from starting another build beside a running one.
    if (sceneTaskId == -1) sceneTaskId = CoroutineManager::Singleton()->AddCoroutine(SceneLoadTask());
}

engine::Coroutine SceneAsset::SceneLoadTask() {
    auto operation = engine::SceneManager::LoadSceneAsync(sceneName, mode);
    while (operation && !operation->isDone()) {
        // Half built reports 0.7 + 0.267 * 0.5 = 0.8335.
        ReportLoadUpdate(0.7f + 0.267f * operation->progress());
        co_yield nullptr;
    }
    if (operation) {
        sceneRoots = operation->roots;
        sceneLoaded = true;
    }
    engine::Resources::UnloadUnusedAssets();
    bool found = false;
    for (engine::GameObject* root : engine::World::Roots()) found = found || root->name == sceneName;
    if (!found) engine::Log::Error("得到场景root失败;" + sceneName);
    ReportLoadUpdate(1);
    // Cleared before the completion callbacks run, so listeners they add for a new load are kept.
    onLoadUpdate.clear();
    sceneTaskId = -1;
    // The base is named on purpose: after a null operation sceneLoaded is still false, and the
    // override would start the build again.
    BundleAsset::OnLoadCmp();
}

void SceneAsset::Unload() {
    // The build is cancelled first, so it cannot resume on an unloaded asset.
    if (sceneTaskId != -1) {
        CoroutineManager::Singleton()->RemoveCoroutine(sceneTaskId);
        sceneTaskId = -1;
    }
    if (sceneLoaded) {
        // A root may already be destroyed, hence the null test; the objects go before their
        // bundles.
        for (auto& root : sceneRoots)
            if (engine::GameObject* object = root.get()) engine::DestroyImmediate(object);
        sceneRoots.clear();
        sceneLoaded = false;
    }
    BundleAsset::Unload();
}

void SceneAssetManager::LoadScene(const std::string& name, std::function<void(float)> progress,
                                  std::function<void()> completion, engine::LoadSceneMode mode) {
    auto* asset = static_cast<SceneAsset*>(getOrCreateResourceRefObj(name));
    if (asset->ResState() == AssetLoadingState::Loaded) asset->Unload();
    // Set before the load starts, because SceneLoadTask reads it.
    asset->mode = mode;
    asset->AddLoadUpdateCall(std::move(progress));
    asset->AsyncLoad(BundleAsset::AssetCallback([completion = std::move(completion)](BundleAsset*) {
        if (completion) completion();
    }));
}

BundleAsset* SceneAssetManager::Load(const std::string& name) {
    engine::Log::Error("Load scene error,use LoadScene function!!");
    return nullptr;
}
