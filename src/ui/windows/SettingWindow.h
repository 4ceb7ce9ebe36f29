#pragma once
// The settings: the sound and vibration switches of the game state, shown as on/off switches.
#include <memory>

#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_SettingWindowByName.h"

class SettingWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "SettingWindow";
    SettingWindow();

    std::unique_ptr<UIExport_SettingWindowByName> uis;

    void toggleAudio();
    void toggleHaptic();
    void updateState();

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override {}
    void OnClose() override {}

private:
    void Leave();
};
