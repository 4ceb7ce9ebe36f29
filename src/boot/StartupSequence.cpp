#include "boot/StartupSequence.h"

#include "audio/AudioHelper.h"
#include "data/GameDataManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "framework/InputManager.h"
#include "framework/Launch.h"
#include "framework/LeanTweenExt.h"
#include "game/Level3d.h"
#include "services/SdkManager.h"
#include "ui/UIManager.h"

void RunStartupSequence(Launch& launch) {
    SdkManager::Init();
    engine::Tween::init(2000);
    auto data = engine::Resources::LoadText("Data/data");
    if (!data) {
        engine::Log::Error("Launch: the data file \"Data/data\" is missing; start-up stops here");
        return;
    }
    GameDataManager::Instance()->loadAll(data->bytes);
    engine::Application::SetTargetFrameRate(60);
    engine::DontDestroyOnLoad(launch.gameObject());
    InputManager::Singleton()->Init();
    UIManager::Singleton()->Init();
    LeanTweenExt::RepeatCall(
        launch.gameObject(), 100,
        [] {
            engine::Resources::UnloadUnusedAssets();
            return true;
        },
        true);
    // The sound facade listens to the sound switch before the saved game sets it.
    AudioHelper::Singleton();
    if (Level3d::Instance) Level3d::Instance->Init();
    else engine::Log::Error("Launch: the scene has no level controller");
    engine::Input::SetMultiTouchEnabled(false);
}
