/*
 * Prepares the process before scenes and templates are built: it fills the component registry,
 * then hands callbacks to the launcher, the ad manager and the messaging manager. The engine's
 * groups register through their own functions, while most of the game's types are added one by
 * one. The callbacks are only stored here and run later, when their owners ask.
 */
#include "boot/ComponentTypes.h"

#include "boot/StartupSequence.h"

#include "assets/AssetComponents.h"
#include "effects/RubberEffect.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/gestures/GestureComponents.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/RenderComponents.h"
#include "framework/CoroutineManager.h"
#include "framework/Launch.h"
#include "game/CameraCtr.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "game/Room.h"
#include "game/SceneHelpers.h"
#include "game/flat/FlatComponents.h"
#include "services/AdSdkManager.h"
#include "services/BTManager.h"
#include "services/EditorAdManager.h"
#include "services/FacebookManager.h"
#include "services/OMManager.h"
#include "ui/UIManager.h"

void RegisterAllComponents() {
    using engine::ComponentRegistry;
    engine::RegisterGestureComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterPhysics2DComponents();
    engine::RegisterAudioComponents();
    engine::RegisterRenderComponents();
    RegisterDataComponents();
    RegisterAssetComponents();
    // The string is the key that scene and template data use, so it has to stay the same even if
    // the class is renamed.
    ComponentRegistry::Add<Launch>("Launch");
    ComponentRegistry::Add<CoroutineManager>("CoroutineManager");
    ComponentRegistry::Add<OMManager>("OMManager");
    ComponentRegistry::Add<EditorAdManager>("EditorAdManager");
    ComponentRegistry::Add<FacebookManager>("FacebookManager");
    ComponentRegistry::Add<BTManager>("BTManager");
    ComponentRegistry::Add<Level3d>("Level3d");
    ComponentRegistry::Add<PropParam3d>("PropParam3d");
    ComponentRegistry::Add<Room>("Room");
    ComponentRegistry::Add<CameraCtr>("CameraCtr");
    ComponentRegistry::Add<BorderTrigger>("BorderTrigger");
    ComponentRegistry::Add<AlwaysUp>("AlwaysUp");
    ComponentRegistry::Add<BallRotate>("BallRotate");
    ComponentRegistry::Add<BackgroundScaler>("BackgroundScaler");
    ComponentRegistry::Add<RubberEffect>("RubberEffect");
    RegisterFlatComponents();
    // Handing over function pointers lets Launch run the start-up code without depending on it.
    Launch::SetStartupSequence(&RunStartupSequence);
    Launch::SetSceneStart(&StartLaterScene);
    // Advertising goes through the SDK only where the scene's Config allows it (or has no Config).
    AdSdkManager::SetAdSwitch([] { return !Config::Instance || Config::Instance->UseAd; });
    // The messaging panel never covers the settings or the shop.
    BTManager::SetBlockingWindowCheck([] {
        // The manager is fetched inside the check and not captured, because ResetGameManagers can
        // replace it between calls.
        UIManager* windows = UIManager::Singleton();
        return windows->IsWindowOpen("SettingWindow") || windows->IsWindowOpen("SkinWindow");
    });
}
