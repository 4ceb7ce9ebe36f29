#include "ui/windows/SelectModeWindow.h"

#include "audio/AudioHelper.h"
#include "engine/gui/GButton.h"
#include "game/flat/ModeSwitch.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"

SelectModeWindow::SelectModeWindow() : BaseWindow(WindowName) {}

void SelectModeWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::SelectModeWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_SelectModeWindowByName>(contentPane());
    if (uis->mode3DBtn) uis->mode3DBtn->onClick.Add([this] { Choose(Scene3d); });
    if (uis->mode2DBtn) uis->mode2DBtn->onClick.Add([this] { Choose(Scene2d); });
}

void SelectModeWindow::Choose(const std::string& scene) {
    AudioHelper::Singleton()->Play("button", 1, 1);
    UIManager* windows = UIManager::Singleton();
    windows->CloseWindow(WindowName);
    // The 3D game's interface has no place over the flat mode, which brings its own panel; the 3D
    // scene's level controller shows it again as it starts.
    if (scene == Scene2d) windows->HideWindow("MainWindow");
    ModeSwitch::SwitchTo(scene);
}
