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
#include "services/SdkManager.h"
#include "ui/UIManager.h"

void Launch::Awake() {
    instance = this;
    applicationPauseAction.push_back(FlagAction::Bind<&Launch::DefaultPause>(this));
    applicationExit.push_back(Action::Bind<&Launch::DefaultQuit>(this));
    applicationFocus.push_back(FlagAction::Bind<&Launch::DefaultFocus>(this));
}

void Launch::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Launch::Start() {
    SdkManager::Init();
    engine::Tween::init(2000);
    auto data = engine::Resources::LoadText("Data/data");
    if (!data) return StopStartUp("the data file \"Data/data\" is missing");
    GameDataManager::Instance()->loadAll(data->bytes);
    if (GameDataManager::Instance()->t_skinContainer.getList().empty())
        return StopStartUp("the data file \"Data/data\" holds no ball skins");
    if (!engine::Resources::LoadPrefab("Model/ballBase"))
        return StopStartUp("the ball template \"Model/ballBase\" is missing or damaged");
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
    else engine::Log::Error("Launch: the scene has no level controller");
    if (Level3d::Instance && !engine::Resources::LoadPrefab(Level3d::Instance->curBallRes))
        return StopStartUp("the ball template \"" + Level3d::Instance->curBallRes + "\" is missing or damaged");
    engine::Input::SetMultiTouchEnabled(false);
}

void Launch::StopStartUp(const std::string& why) {
    // Without its data and its ball there is nothing to play: say so and end instead of idling.
    engine::Log::Error("Launch: " + why + "; the game cannot start");
    engine::Application::Quit(1);
}

void Launch::Update() { InputManager::Singleton()->HandleInput(engine::Time::deltaTime()); }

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
