#pragma once
// The window of the level controller's three moments: a level-up (an intro, a tap to dismiss, an
// outro, and play goes on), a lost round and a restart (keep the three largest balls after an
// advertisement, or start a new game). It is hidden after each use and shown again, never closed,
// so its content and listeners are built once.
#include <memory>

#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_LevelWindowByName.h"

namespace engine::gui {
class GMovieClip;
}  // namespace engine::gui

class LevelWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "LevelWindow";

    LevelWindow();

    std::unique_ptr<UIExport_LevelWindowByName> uis;
    engine::gui::GMovieClip* intoLevelUp = nullptr;
    engine::gui::GMovieClip* outLevelUp = nullptr;

    void HandleMessage(int msgId, const WindowData& para) override;

    void watchAd();
    void noThanks();
    void IntolevelUp();
    void OutLevelUp();
    void PlayLevelUpEft();

protected:
    void OnInit() override;
    void OnShown() override {}
    void OnHide() override;
    void OnClose() override {}

private:
    void SetFace(const char* page);
    void HideAdChoiceWithoutAds();
    void HideWhenResumed();
    void OnBackClick();
    void OnOutroEnd();
};
