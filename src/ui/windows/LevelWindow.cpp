/*
 * Drives one window with three pages, chosen by message: level-up, fail and replay. A level-up
 * runs as a chain in which the end of the intro clip enables the background, a tap there starts
 * the outro, and the end of the outro resumes the level. The other two pages wait for the ad
 * button or the refusal button, and both of these clear balls and hide the window. Because the
 * window is reused, each page change has to reset the clips and touches that the previous page
 * left behind.
 */
#include "ui/windows/LevelWindow.h"

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/Time.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GMovieClip.h"
#include "engine/gui/GTextField.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "game/Level3d.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/AnalyticsManager.h"
#include "services/FireBaseManager.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"
#include "ui/WindowMessages.h"

using engine::gui::GComponent;
using engine::gui::GMovieClip;
using engine::gui::GObject;

namespace {

// Gives null for a missing child and for one of another type; PlayOnce accepts null.
GMovieClip* Clip(GComponent* pane, const char* name) {
    GObject* child = pane->GetChild(name);
    return child ? dynamic_cast<GMovieClip*>(child) : nullptr;
}

// Once from the first frame to the last, stopping there; it waits for `play`.
void PlayOnce(GMovieClip* clip, bool play) {
    if (!clip) return;
    clip->SetPlaySettings(0, -1, 1, -1);
    clip->playing = play;
    // A waiting clip is hidden as well, so it does not cover the page.
    clip->SetVisible(play);
}

void TakeTouches(GObject* object, bool on) {
    if (object) object->SetTouchable(on);
}

}  // namespace

LevelWindow::LevelWindow() : BaseWindow(WindowName) {}

void LevelWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::LevelWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    // The bindings exist only once the content does. HandleMessage and OnHide test them because a
    // failed load leaves them null.
    uis = std::make_unique<UIExport_LevelWindowByName>(contentPane());
    if (uis->watchAdBtn) uis->watchAdBtn->onClick.Set([this] { watchAd(); });
    if (uis->noTksBtn) uis->noTksBtn->onClick.Set([this] { noThanks(); });
    intoLevelUp = Clip(contentPane(), "intoLevelUpAni");
    outLevelUp = Clip(contentPane(), "outLevelUpAni");
    // Neither clip runs before a level-up: their ends drive the window.
    PlayOnce(intoLevelUp, false);
    PlayOnce(outLevelUp, false);
    // The end of the outro is what lets the game go on, so a level-up whose outro never plays
    // would not continue by this path.
    if (outLevelUp) outLevelUp->onPlayEnd.Set([this] { OnOutroEnd(); });
    if (intoLevelUp) intoLevelUp->onPlayEnd.Set([this] { TakeTouches(uis->backLoader, true); });
    if (uis->backLoader) {
        // The background takes no taps until the intro has ended, so a tap cannot start the outro
        // halfway through it.
        uis->backLoader->SetTouchable(false);
        uis->backLoader->onClick.Set([this] { OnBackClick(); });
    }
    HideAdChoiceWithoutAds();
}

void LevelWindow::HideAdChoiceWithoutAds() {
    // Needs the bindings, so it may run only after OnInit has made them. Without a Config instance
    // the button is left as it is.
    if (uis->watchAdBtn && Config::Instance && !Config::Instance->UseAd) uis->watchAdBtn->SetVisible(false);
}

void LevelWindow::OnHide() {
    // The level-up effect stays in the field only while the window shows it.
    if (uis && uis->eftGraph) uis->eftGraph->SetNativeObject(nullptr);
}

void LevelWindow::HandleMessage(int msgId, const WindowData&) {
    if (!uis) return;
    switch (msgId) {
        case LevelWindowMsg::LevelUp:
            // The page is selected first, then the level number is filled in and the animations
            // start on the visible page.
            SetFace("levelUp");
            if (auto* level = contentPane()->GetChild("levelTxt"))
                level->SetText("LEVEL " + std::to_string(GameData::Singleton()->curLevel()));
            if (uis->levelupTransition) uis->levelupTransition->Play();
            IntolevelUp();
            PlayLevelUpEft();
            return;
        case LevelWindowMsg::Fail: return SetFace("fail");
        case LevelWindowMsg::Replay: return SetFace("replay");
        default: return;
    }
}

// Selects a page and clears what the last one left. Level-up returns early because IntolevelUp
// sets its clips; the other pages stop both clips and block the background, since a tap there
// would otherwise start the outro.
void LevelWindow::SetFace(const char* page) {
    if (uis->stateCtr) uis->stateCtr->SetSelectedPage(page);
    // The page shows its buttons again.
    HideAdChoiceWithoutAds();
    if (std::string(page) == "levelUp") return;
    PlayOnce(intoLevelUp, false);
    PlayOnce(outLevelUp, false);
    TakeTouches(uis->backLoader, false);
    if (auto* into = contentPane()->GetTransition("roundTransition")) into->Play();
    // Only a lost round is watched for resuming; the restart page stays until a button is pressed.
    if (std::string(page) == "fail") HideWhenResumed();
}

// A lost round keeps the game paused until it is resolved; resolved without this window, the
// window must not stay over the field taking its touches.
void LevelWindow::HideWhenResumed() {
    std::weak_ptr<GObject> alive = weak();
    // The update callback must cancel its own tween, but the id is known only after the chain
    // below has returned. Both sides share this integer, which is filled in afterwards.
    auto id = std::make_shared<int>(-1);
    *id = engine::Tween::value(nullptr, 0.0f, 1.0f, 1.0f)
              .setRepeat(-1)
              .setIgnoreTimeScale()
              .setOnUpdate([this, alive, id](float) {
                  // False once the window is destroyed, hidden or on another page. The weak
                  // reference is tested first, before any member is touched.
                  const bool waiting =
                      !alive.expired() && IsShow() && uis->stateCtr && uis->stateCtr->selectedPage() == "fail";
                  // A time scale of 0 means the round is still unresolved, so the watch goes on.
                  // The game must therefore be paused before the first update, or the window hides
                  // at once.
                  if (waiting && engine::Time::timeScale() == 0) return;
                  if (waiting) UIManager::Singleton()->HideWindow(WindowName);
                  // Reached when the game has resumed or the page is no longer waiting; in both
                  // cases the watch ends.
                  engine::Tween::cancel(*id);
              })
              .id();
}

void LevelWindow::watchAd() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    std::weak_ptr<GObject> alive = weak();
    // The balls are cleared in the ad's callback and not here, so the window stays up until then.
    // The callback holds a weak reference because the window may be gone by that time.
    AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_clear, [alive] {
        if (alive.expired()) return;
        if (Level3d::Instance) Level3d::Instance->ClearBall(true);
        UIManager::Singleton()->HideWindow(WindowName);
    });
    AnalyticsManager::LogEvent("resultClear");
}

void LevelWindow::noThanks() {
    UIManager::Singleton()->HideWindow(WindowName);
    // The argument tells the two choices apart: false for the refusal, true after the ad.
    if (Level3d::Instance) Level3d::Instance->ClearBall(false);
    AnalyticsManager::LogEvent("ResultCancel");
    // The chance comes from remote configuration, with 0 as the default. This ad has no callback,
    // as the round has already been dealt with.
    if (GameTool::RandomOk(FireBaseManager::GetRemoteConfigPara(AdsIDs::CancelClearProbability, 0)))
        AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_clear);
}

void LevelWindow::OnBackClick() {
    // A lost round cannot be tapped away; it needs one of the buttons.
    if (!uis->stateCtr || uis->stateCtr->selectedPage() == "fail") return;
    OutLevelUp();
    // Blocked again at once, so a second tap cannot restart the outro.
    TakeTouches(uis->backLoader, false);
}

void LevelWindow::IntolevelUp() {
    // Playing the intro also hides the outro, and OutLevelUp does the reverse, so one clip at most
    // is visible.
    PlayOnce(intoLevelUp, true);
    PlayOnce(outLevelUp, false);
}

void LevelWindow::OutLevelUp() {
    PlayOnce(intoLevelUp, false);
    PlayOnce(outLevelUp, true);
}

void LevelWindow::OnOutroEnd() {
    // The level continues and the window hides before the HUD gets its message, which is delivered
    // within the call. Sent without a parameter, it does not ask for the sign-in prompt.
    if (Level3d::Instance) Level3d::Instance->LevelUpContinue();
    UIManager::Singleton()->HideWindow(WindowName);
    UIManager::Singleton()->SendWindowMessage("MainWindow", MainWindowMsg::Play);
}

void LevelWindow::PlayLevelUpEft() {
    Level3d* level = Level3d::Instance;
    engine::Camera* camera = engine::Camera::main();
    // The effect is decoration: without a level, a camera or a place to hold it, the level-up goes
    // on without it.
    if (!level || !camera || !uis->eftGraph) return;
    engine::Transform* eye = camera->transform();
    // Spawned 100 units in front of the camera, along its line of sight.
    engine::GameObject* effect =
        level->PlayEffect("Effect/effect_levelup", eye->position() + eye->forward() * 100, std::nullopt, -1);
    if (!effect) return;
    uis->eftGraph->SetNativeObject(effect);
    // Set after the graph has received the effect; these local values replace the spawn position.
    effect->transform()->SetLocalPosition({60, -600, 500});
    effect->transform()->SetLocalScale({50, 500, 500});
}
