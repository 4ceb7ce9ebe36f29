#include "boot/StartupSequence.h"

#include "assets/AssetManager.h"
#include "assets/ContentPacks.h"
#include "assets/IOTools.h"
#include "audio/AudioHelper.h"
#include "boot/ContentPackShop.h"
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
#include "game/flat/Level.h"
#include "services/SdkManager.h"
#include "ui/UIManager.h"
#include "ui/windows/SplashWindow.h"

namespace {

// Without its data and its ball there is nothing to play: say so and end instead of idling.
void StopStartUp(const std::string& why) {
    engine::Log::Error("Launch: " + why + "; the game cannot start");
    engine::Application::Quit(1);
}

// The rest of the start, once the content packs are in: the level needs its skins.
void StartLevel() {
    AddContentPacksToShop();
    // The flat mode's level controller starts itself.
    if (Level3d::Instance) Level3d::Instance->Init();
    else if (!Level::Instance) engine::Log::Error("Launch: the scene has no level controller");
    if (Level3d::Instance && !engine::Resources::LoadPrefab(Level3d::Instance->curBallRes))
        return StopStartUp("the ball template \"" + Level3d::Instance->curBallRes + "\" is missing or damaged");
    engine::Input::SetMultiTouchEnabled(false);
}

}  // namespace

void RunStartupSequence(Launch& launch) {
    SdkManager::Init();
    engine::Tween::init(2000);
    // Content packs and interface packages in the update directory come before the shipped ones.
    IOTools::Init();
    auto data = engine::Resources::LoadText("Data/data");
    if (!data) return StopStartUp("the data file \"Data/data\" is missing");
    GameDataManager::Instance()->loadAll(data->bytes);
    if (GameDataManager::Instance()->t_skinContainer.getList().empty())
        return StopStartUp("the data file \"Data/data\" holds no ball skins");
    if (!engine::Resources::LoadPrefab("Model/ballBase"))
        return StopStartUp("the ball template \"Model/ballBase\" is missing or damaged");
    engine::Application::SetTargetFrameRate(60);
    engine::DontDestroyOnLoad(launch.gameObject());
    InputManager::Singleton()->Init();
    UIManager::Singleton()->Init();
    LeanTweenExt::RepeatCall(
        launch.gameObject(), 100,
        [] {
            AssetManager::UnloadAllUnusedAsset();
            engine::Resources::UnloadUnusedAssets();
            return true;
        },
        true);
    // The sound facade listens to the sound switch before the saved game sets it.
    AudioHelper::Singleton();
    // Without packs the level starts at once; with them, when they have loaded, the splash showing
    // how far they are.
    ContentPacks::LoadAll(&StartLevel);
    if (ContentPacks::IsLoading())
        UIManager::Singleton()->OpenWindow(SplashWindow::WindowName, UILayer::Loading, true, 0);
}

void StartLaterScene(Launch&) {
    if (Level3d::Instance) Level3d::Instance->Init();
}
