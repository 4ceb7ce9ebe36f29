#pragma once
// An advertisement in the window: a full-screen card on the top layer with a countdown and a close
// button. Closed after the countdown the ad counts as watched; closed before it, as skipped.
#include <functional>
#include <memory>

#include "sdk/ads/AdPresenter.h"
#include "ui/BaseWindow.h"

namespace engine::gui {
class GButton;
class GTextField;
}  // namespace engine::gui

class AdCardWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "AdCardWindow";
    AdCardWindow();

    void Present(const sdk::AdShowRequest& request, std::function<void(sdk::AdOutcome)> finished);
    // The person closes the card.
    void CloseCard();
    float secondsLeft() const { return secondsLeft_; }

    void HandleMessage(int msgId, const WindowData& para) override {}

protected:
    void OnInit() override;
    void OnShown() override {}
    void OnHide() override {}
    void OnClose() override;

private:
    void Tick(float dt);
    void ShowCountdown();
    engine::gui::GTextField* Text(const char* name) const;
    engine::gui::GButton* closeBtn_ = nullptr;
    float secondsLeft_ = 0;
    int ticker_ = -1;
    std::function<void(sdk::AdOutcome)> finished_;
};

// Puts ads of the ad-mediation stand-in on the card.
class AdCardPresenter : public sdk::AdPresenter {
public:
    void Present(const sdk::AdShowRequest& request, std::function<void(sdk::AdOutcome)> finished) override;
};
