#pragma once
// The splash picture: it fills its loading bar for two seconds, then hands over to the window
// that follows it and hides.
#include "ui/BaseWindow.h"

class SplashWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "SplashWindow";
    static constexpr float kSeconds = 2.0f;
    SplashWindow();

protected:
    void OnInit() override;
    void OnShown() override {}
    void OnHide() override {}
    void OnClose() override {}
};
