#pragma once
// Scenes are files "Scenes/<name>.json": {"name": ..., "objects": [object trees]}. Loading a scene
// destroys every root object not marked to survive scene loads, then builds the scene's objects.
#include <string>
#include <string_view>

namespace engine {

class SceneManager {
public:
    // Loads at once outside a frame, at the end of the frame inside one. False when the scene
    // file is missing or damaged (logged; the current scene stays).
    static bool LoadScene(std::string_view name);
    static const std::string& activeSceneName();
    static void Reset();
};

}  // namespace engine
