#pragma once
// The splash picture: it fills its loading bar for two seconds, then hands over to the window
// that follows it and hides. While content packs load at start it shows at least that long, its
// bar following their progress, and hands over once they have loaded.
#include "ui/BaseWindow.h"

class SplashWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "SplashWindow";
    static constexpr float kSeconds = 2.0f;
    SplashWindow();

protected:
    void OnInit() override;
    // Checks again every tenth of a second until the packs have loaded and the time is up.
    void FollowLoading(float shownFor);
    void HandOver();
    void OnShown() override {}
    void OnHide() override {}
    void OnClose() override {}
};
