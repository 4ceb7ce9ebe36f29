/*
 * Ties a configurable key to a change of scene. While the component lives, its handler compares
 * each pressed key with its own and, if a scene is set, calls SwitchTo. That saves whichever field
 * exists before the load, while there is still one to save.
 */
#include "game/flat/ModeSwitch.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/SceneManager.h"
#include "framework/InputManager.h"
#include "game/Level3d.h"
#include "game/flat/Level.h"

using namespace engine;

void ModeSwitch::LoadFields(Fields& fields) {
    fields("scene", scene);
    std::string keyName(KeyCodeName(key));
    fields("key", keyName);
    // An unknown name leaves the key as it was.
    if (auto parsed = KeyCodeFromName(keyName)) key = *parsed;
    else Log::Error("ModeSwitch: unknown key '" + keyName + "'; keeping " + std::string(KeyCodeName(key)));
}

void ModeSwitch::Start() {
    InputManager::Singleton()->RegisterKeyDownHandle(KeyDownCallback::Bind<&ModeSwitch::onKeyDown>(this));
}

void ModeSwitch::OnDestroy() {
    // Must bind the same method and object as Start, or the manager would keep a handle to a
    // destroyed component.
    InputManager::Singleton()->UnRegisterKeyDownHandle(KeyDownCallback::Bind<&ModeSwitch::onKeyDown>(this));
}

void ModeSwitch::onKeyDown(KeyCode pressed) {
    if (pressed == key && !scene.empty()) SwitchTo(scene);
}

void ModeSwitch::SwitchTo(const std::string& sceneName) {
    if (Level3d::Instance) Level3d::Instance->Save(false);
    if (Level::Instance) Level::Instance->Save(false);
    // A lost 3D round stops time until its window resolves it; the other mode must not start frozen.
    Time::SetTimeScale(1);
    Log::Info("switching to the scene " + sceneName);
    SceneManager::LoadScene(sceneName);
}
