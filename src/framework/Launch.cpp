/*
 * Relays pause, focus and quit from the engine to lists of bound callbacks, and lets a single
 * instance run start-up and feed input. Awake claims the static `instance`, which Start and Update
 * compare with `this` to tell the serving object from a later scene's copy. OnDestroy releases the
 * claim, so another Launch can then take over.
 */
#include "framework/Launch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/InputManager.h"

void Launch::Awake() {
    // A scene loaded later brings its own bootstrap; the first one goes on serving the whole run.
    if (instance && instance != this) return;
    instance = this;
    applicationPauseAction.push_back(FlagAction::Bind<&Launch::DefaultPause>(this));
    applicationExit.push_back(Action::Bind<&Launch::DefaultQuit>(this));
    applicationFocus.push_back(FlagAction::Bind<&Launch::DefaultFocus>(this));
}

void Launch::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Launch::Start() {
    if (instance != this) {
        // Start-up ran with the first scene: only this scene's level controller is new.
        if (sceneStart) sceneStart(*this);
        // OnDestroy will leave `instance` alone here, since it points to the first Launch.
        engine::Destroy(gameObject());
        return;
    }
    if (startupSequence) startupSequence(*this);
    else engine::Log::Error("Launch: no start-up sequence is installed; call RegisterAllComponents() first");
}

void Launch::Update() {
    if (instance == this) InputManager::Singleton()->HandleInput(engine::Time::deltaTime());
}

void Launch::DefaultFocus(bool hasFocus) {
    engine::Log::Info(std::string("app focus:") + (hasFocus ? "True" : "False"));
}

void Launch::DefaultQuit() {
    engine::Log::Info("app exit!");
}

void Launch::OnApplicationPause(bool paused) {
    // Loops over a copy so that a listener may register or unregister during the call; the change
    // counts from the next event.
    auto listeners = applicationPauseAction;
    for (auto& act : listeners) act(paused);
}

void Launch::OnApplicationFocus(bool hasFocus) {
    auto listeners = applicationFocus;
    for (auto& act : listeners) act(hasFocus);
}

void Launch::OnApplicationQuit() {
    auto listeners = applicationExit;
    for (auto& act : listeners) act();
}
