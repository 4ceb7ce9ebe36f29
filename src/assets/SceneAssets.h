#pragma once
// Scenes delivered as bundles ("s_" + name, with "dep_" + name): the bundle holds "Scenes/<name>.json"
// and loading it builds the scene. Progress runs 0 to 0.7 while the bundles load, 0.7 to 0.967
// while the scene is built, and ends at exactly 1.
#include <functional>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "engine/resources/SceneManager.h"

class SceneAsset : public BundleAsset {
public:
    SceneAsset(AssetManager* creator, const std::string& name);

    // Refused: a scene loads only through SceneAssetManager::LoadScene.
    void Load() override;
    void OnLoadCmp() override;
    void Unload() override;
    void AddLoadUpdateCall(std::function<void(float)> call);

    std::string sceneName;
    std::vector<std::function<void(float)>> onLoadUpdate;
    engine::LoadSceneMode mode = engine::LoadSceneMode::Additive;

private:
    engine::Coroutine SceneLoadTask();
    void ReportLoadUpdate(float progress);
    std::vector<engine::Ref<engine::GameObject>> sceneRoots;
    bool sceneLoaded = false;
    int64_t sceneTaskId = -1;
};

class SceneAssetManager : public TypedAssetManager<SceneAssetManager, SceneAsset, ResourceType::Scene> {
public:
    // Loads the scene's bundles, then the scene; a loaded one is unloaded and loaded again.
    void LoadScene(const std::string& name, std::function<void(float)> progress, std::function<void()> completion,
                   engine::LoadSceneMode mode = engine::LoadSceneMode::Additive);
    // Refused with a log line: scenes load through LoadScene.
    BundleAsset* Load(const std::string& name) override;
};
