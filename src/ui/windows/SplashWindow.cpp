#include "ui/windows/SplashWindow.h"

#include "engine/gui/GProgressBar.h"
#include "engine/tween/Tween.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"

SplashWindow::SplashWindow() : BaseWindow(WindowName) {}

void SplashWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::SplashWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (GComponent* pane = contentPane())
        if (auto* bar = dynamic_cast<engine::gui::GProgressBar*>(pane->GetChild("loadBar")))
            bar->TweenValue(100, kSeconds);
    std::weak_ptr<GObject> alive = weak();
    engine::Tween::delayedCall(kSeconds, [alive] {
        if (alive.expired()) return;
        // The next window belongs to whoever registers it; without one the splash only hides.
        UIManager::Singleton()->OpenWindow("GuideWindow", UILayer::MainUI, true, 0);
        UIManager::Singleton()->HideWindow(WindowName);
    });
}
