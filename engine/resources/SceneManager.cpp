/*
 * Replaces the current scene with one read from a scene file. LoadScene fetches and checks the
 * file first, so a bad one leaves the world as it was. Outside a frame it calls Build at once;
 * inside a frame it hands the scene to PendingSceneLoad, whose EndOfFrame calls Build.
 */
#include "engine/resources/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct SceneState {
    std::string active;
};

SceneState& S() {
    static SceneState state;
    return state;
}

void Build(const std::shared_ptr<const Prefab>& scene, const std::string& name) {
    for (GameObject* root : World::Roots())
        if (!root->dontDestroyOnLoad) DestroyImmediate(root);
    S().active = name;
    const Json& objects = scene->root["objects"];
    // An object that cannot be built is logged and skipped; the rest of the scene still loads.
    for (size_t i = 0; i < objects.size(); ++i)
        if (!InstantiateJson(objects[i], scene->path, nullptr))
            Log::Error("Scene " + name + ": object " + std::to_string(i) + " was skipped");
    Log::Info("scene loaded: " + name);
}

// Runs a load asked for during a frame once that frame's work is done.
class PendingSceneLoad : public EngineSystem {
public:
    void EndOfFrame() override {
        if (!scene) return;
        // Empties the slot before building, so one request is built once.
        auto s = std::move(scene);
        scene.reset();
        Build(s, name);
    }
    std::shared_ptr<const Prefab> scene;
    std::string name;
};

}  // namespace

bool SceneManager::LoadScene(std::string_view name) {
    std::string n(name);
    auto scene = Resources::LoadPrefab("Scenes/" + n);
    if (!scene) {
        Log::Error("LoadScene: no scene named '" + n + "' (or it does not parse)");
        return false;
    }
    if (!scene->root.contains("objects") || !scene->root["objects"].is_array()) {
        Log::Error("LoadScene: scene '" + n + "' has no \"objects\" list");
        return false;
    }
    // True here means accepted, not yet built. The slot holds one scene, so a second request in
    // the same frame replaces the first.
    if (Engine::inFrame()) {
        auto& pending = Engine::System<PendingSceneLoad>();
        pending.scene = scene;
        pending.name = n;
    } else {
        Build(scene, n);
    }
    return true;
}

const std::string& SceneManager::activeSceneName() {
    return S().active;
}

void SceneManager::Reset() {
    S().active.clear();
}

}  // namespace engine
