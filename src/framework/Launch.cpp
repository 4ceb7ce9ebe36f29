#include "framework/Launch.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "data/GameDataManager.h"
#include "framework/InputManager.h"
#include "framework/LeanTweenExt.h"
#include "game/Level3d.h"
#include "game/flat/Level.h"
#include "services/SdkManager.h"
#include "ui/UIManager.h"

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
        if (Level3d::Instance) Level3d::Instance->Init();
        engine::Destroy(gameObject());
        return;
    }
    SdkManager::Init();
    engine::Tween::init(2000);
    auto data = engine::Resources::LoadText("Data/data");
    if (!data) {
        engine::Log::Error("Launch: the data file \"Data/data\" is missing; start-up stops here");
        return;
    }
    GameDataManager::Instance()->loadAll(data->bytes);
    engine::Application::SetTargetFrameRate(60);
    engine::DontDestroyOnLoad(gameObject());
    InputManager::Singleton()->Init();
    UIManager::Singleton()->Init();
    LeanTweenExt::RepeatCall(
        gameObject(), 100,
        [] {
            engine::Resources::UnloadUnusedAssets();
            return true;
        },
        true);
    if (Level3d::Instance) Level3d::Instance->Init();
    else if (!Level::Instance) engine::Log::Error("Launch: the scene has no level controller");
    engine::Input::SetMultiTouchEnabled(false);
}

void Launch::Update() {
    if (instance == this) InputManager::Singleton()->HandleInput(engine::Time::deltaTime());
}

void Launch::DefaultFocus(bool hasFocus) { engine::Log::Info(std::string("app focus:") + (hasFocus ? "True" : "False")); }

void Launch::DefaultQuit() { engine::Log::Info("app exit!"); }

void Launch::OnApplicationPause(bool paused) {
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
