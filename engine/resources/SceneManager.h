#pragma once
// Scenes are files "Scenes/<name>.json": {"name": ..., "objects": [object trees]}. Loading a scene
// destroys every root object not marked to survive scene loads, then builds the scene's objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Single: the scene replaces the current one. Additive: its objects join the current scene.
enum class LoadSceneMode { Single, Additive };

// A scene load in progress; once done, `roots` are the objects it built.
struct SceneLoadOperation : AsyncOperation {
    std::string name;
    std::vector<Ref<GameObject>> roots;
};

class SceneManager {
public:
    // Builds the scene at the end of the current frame (at once outside a frame). Null (logged) when
    // the scene file is missing or damaged.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    // Loads at once outside a frame, at the end of the frame inside one. False when the scene
    // file is missing or damaged (logged; the current scene stays).
    static bool LoadScene(std::string_view name);
    static const std::string& activeSceneName();
    static void Reset();
};

}  // namespace engine
