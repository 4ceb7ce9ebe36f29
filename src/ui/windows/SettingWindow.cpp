/*
 * Lets the player switch sound and vibration. The switches live in GameData, not in the window: a
 * click flips the stored value, saves it and then has updateState redraw both buttons from the
 * data, so the picture follows what is stored. Leaving hides the window rather than closing it. A
 * further button hides it too and opens the choice of game mode.
 */
#include "ui/windows/SettingWindow.h"

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "game/flat/ModeSwitch.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"

namespace {

void ShowSwitch(engine::gui::GButton* button, bool on) {
    if (!button) return;
    if (auto* toggle = button->GetController("toggle")) toggle->SetSelectedPage(on ? "on" : "off");
}

}  // namespace

SettingWindow::SettingWindow() : BaseWindow(WindowName) {}

void SettingWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::SettingWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_SettingWindowByName>(contentPane());
    if (auto& panel = uis->bg) {
        if (panel->audioBtn) panel->audioBtn->onClick.Set([this] { toggleAudio(); });
        if (panel->hapticBtn) panel->hapticBtn->onClick.Set([this] { toggleHaptic(); });
        if (panel->closeBtn) panel->closeBtn->onClick.Set([this] { Leave(); });
        if (panel->modeBtn)
            panel->modeBtn->onClick.Add([] {
                // The settings are hidden before the mode choice opens, so the two do not lie over
                // one another.
                UIManager::Singleton()->HideWindow(WindowName);
                ModeSwitch::OpenSelect();
            });
    }
    if (GObject* backdrop = contentPane()->GetChild("bgGraph")) backdrop->onClick.Set([this] { Leave(); });
    // Without this first call the switches would show the page's built-in state until the first
    // click.
    updateState();
}

void SettingWindow::OnShown() {
    if (uis && uis->intoTransition) uis->intoTransition->Play();
}

void SettingWindow::toggleAudio() {
    // The click is heard before the sound goes off.
    AudioHelper::Singleton()->Play("button", 1, 1);
    GameData* data = GameData::Singleton();
    data->setAudioToggle(!data->audioToggle());
    // A switch the player has just set survives quitting before the next save of the game.
    data->Save();
    updateState();
}

void SettingWindow::toggleHaptic() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    GameData* data = GameData::Singleton();
    data->shakeToggle = !data->shakeToggle;
    data->Save();
    updateState();
}

void SettingWindow::updateState() {
    // The toggles are public and may be called before the page is built; the data still changes
    // and just the drawing is skipped.
    if (!uis || !uis->bg) return;
    GameData* data = GameData::Singleton();
    ShowSwitch(uis->bg->hapticBtn, data->shakeToggle);
    ShowSwitch(uis->bg->audioBtn, data->audioToggle());
}

void SettingWindow::Leave() {
    AudioHelper::Singleton()->Play("return", 1, 1);
    UIManager::Singleton()->HideWindow(WindowName);
}
