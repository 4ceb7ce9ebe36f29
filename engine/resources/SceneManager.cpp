#include "engine/resources/SceneManager.h"

#include <tuple>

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

std::vector<Ref<GameObject>> Build(const std::shared_ptr<const Prefab>& scene, const std::string& name,
                                   LoadSceneMode mode = LoadSceneMode::Single) {
    if (mode == LoadSceneMode::Single)
        for (GameObject* root : World::Roots())
            if (!root->dontDestroyOnLoad) DestroyImmediate(root);
    S().active = name;
    std::vector<Ref<GameObject>> built;
    const Json& objects = scene->root["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        if (GameObject* object = InstantiateJson(objects[i], scene->path, nullptr)) built.emplace_back(object);
        else Log::Error("Scene " + name + ": object " + std::to_string(i) + " was skipped");
    }
    Log::Info("scene loaded: " + name);
    return built;
}

std::shared_ptr<const Prefab> ReadScene(const std::string& n) {
    auto scene = Resources::LoadPrefab("Scenes/" + n);
    if (!scene) {
        Log::Error("LoadScene: no scene named '" + n + "' (or it does not parse)");
        return nullptr;
    }
    if (!scene->root.contains("objects") || !scene->root["objects"].is_array()) {
        Log::Error("LoadScene: scene '" + n + "' has no \"objects\" list");
        return nullptr;
    }
    return scene;
}

// Runs a load asked for during a frame once that frame's work is done.
class PendingSceneLoad : public EngineSystem {
public:
    void EndOfFrame() override {
        if (scene) {
            auto s = std::move(scene);
            scene.reset();
            Build(s, name);
        }
        auto loads = std::move(asyncLoads);
        asyncLoads.clear();
        for (auto& [operation, prefab, mode] : loads) {
            operation->roots = Build(prefab, operation->name, mode);
            operation->Complete();
        }
    }
    std::shared_ptr<const Prefab> scene;
    std::string name;
    std::vector<std::tuple<std::shared_ptr<SceneLoadOperation>, std::shared_ptr<const Prefab>, LoadSceneMode>>
        asyncLoads;
};

}  // namespace

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const std::string n(name);
    auto scene = ReadScene(n);
    if (!scene) return nullptr;
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->name = n;
    if (Engine::inFrame()) {
        Engine::System<PendingSceneLoad>().asyncLoads.emplace_back(operation, scene, mode);
    } else {
        operation->roots = Build(scene, n, mode);
        operation->Complete();
    }
    return operation;
}

bool SceneManager::LoadScene(std::string_view name) {
    std::string n(name);
    auto scene = ReadScene(n);
    if (!scene) return false;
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
