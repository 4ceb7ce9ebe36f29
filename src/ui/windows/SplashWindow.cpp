/*
 * Builds the splash page and ends it by one of two routes: a single timed fill of the bar, or,
 * while content packs load, a poll that schedules itself again. Both routes finish in HandOver.
 * Each delayed call checks a weak handle first, because the window may be gone by the time the
 * call fires.
 */
#include "ui/windows/SplashWindow.h"

#include "assets/ContentPacks.h"
#include "engine/gui/GProgressBar.h"
#include "engine/tween/Tween.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"

SplashWindow::SplashWindow() : BaseWindow(WindowName) {}

namespace {
constexpr float kLoadingPoll = 0.1f;

engine::gui::GProgressBar* LoadBar(engine::gui::GComponent* pane) {
    return pane ? dynamic_cast<engine::gui::GProgressBar*>(pane->GetChild("loadBar")) : nullptr;
}
}  // namespace

void SplashWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::SplashWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (ContentPacks::IsLoading()) {
        FollowLoading(0);
        return;
    }
    if (auto* bar = LoadBar(contentPane())) bar->TweenValue(100, kSeconds);
    std::weak_ptr<GObject> alive = weak();
    engine::Tween::delayedCall(kSeconds, [this, alive] {
        if (!alive.expired()) HandOver();
    });
}

void SplashWindow::FollowLoading(float shownFor) {
    const bool loading = ContentPacks::IsLoading();
    // Progress counts as a fraction, so 0.4 puts the bar at 40. Once loading has ended the bar
    // stays full until kSeconds is reached.
    if (auto* bar = LoadBar(contentPane())) bar->SetValue(100 * (loading ? ContentPacks::Progress() : 1.0f));
    if (!loading && shownFor >= kSeconds) {
        HandOver();
        return;
    }
    std::weak_ptr<GObject> alive = weak();
    engine::Tween::delayedCall(kLoadingPoll, [this, alive, shownFor] {
        if (!alive.expired()) FollowLoading(shownFor + kLoadingPoll);
    });
}

void SplashWindow::HandOver() {
    // The next window belongs to whoever registers it; without one the splash only hides.
    UIManager::Singleton()->OpenWindow("GuideWindow", UILayer::MainUI, true, 0);
    UIManager::Singleton()->HideWindow(WindowName);
}
