/*
 * Shows one ad at a time as a card with a countdown and reports its outcome through the callback
 * given to Present. The presenter opens the window, which builds its content in OnInit, and then
 * hands over the request. A repeating tween lowers the remaining seconds, and the button or the
 * closing of the window ends the ad. The stored callback is emptied as it is taken out, so no ad
 * is reported twice.
 */
#include "ui/windows/AdCardWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GTextField.h"
#include "engine/tween/Tween.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"

using engine::Tween;

AdCardWindow::AdCardWindow() : BaseWindow(WindowName) {}

void AdCardWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::AdCardWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    // Without content the window stays an empty shell; the presenter checks for that before it
    // uses the card.
    if (!contentPane()) return;
    GObject* close = contentPane()->GetChild("closeBtn");
    closeBtn_ = close ? close->asButton() : nullptr;
    if (closeBtn_) closeBtn_->onClick.Set([this] { CloseCard(); });
}

engine::gui::GTextField* AdCardWindow::Text(const char* childName) const {
    GObject* child = contentPane() ? contentPane()->GetChild(childName) : nullptr;
    return child ? child->asTextField() : nullptr;
}

void AdCardWindow::Present(const sdk::AdShowRequest& request, std::function<void(sdk::AdOutcome)> finished) {
    // A card still up for an earlier ad ends as skipped: the stand-in shows one ad at a time.
    if (finished_) std::exchange(finished_, {})(sdk::AdOutcome::Skipped);
    finished_ = std::move(finished);
    // A negative duration becomes 0, and such a card counts as watched from the start.
    secondsLeft_ = std::max(0.0f, request.duration);
    if (auto* kind = Text("kindTxt"))
        kind->SetText(request.format == sdk::AdFormat::RewardedVideo ? "REWARDED VIDEO" : "ADVERTISEMENT");
    if (auto* placement = Text("placementTxt")) placement->SetText(request.placement);
    ShowCountdown();
    // A ticker left from the previous ad would run beside the new one and count the seconds down
    // twice as fast.
    Tween::cancel(ticker_);
    // The card counts real seconds: the game may be paused behind it.
    std::weak_ptr<GObject> alive = weak();
    // The tween's own value is ignored; it serves as a callback on each update. The weak reference
    // keeps Tick from running on a destroyed window.
    ticker_ = Tween::value(nullptr, 0.0f, 1.0f, 1.0f)
                  .setRepeat(-1)
                  .setIgnoreTimeScale()
                  .setOnUpdate([this, alive](float) {
                      if (!alive.expired()) Tick(engine::Time::unscaledDeltaTime());
                  })
                  .id();
}

void AdCardWindow::Tick(float dt) {
    // At zero the ticker goes on running without effect until the card is closed.
    if (secondsLeft_ <= 0) return;
    secondsLeft_ = std::max(0.0f, secondsLeft_ - dt);
    ShowCountdown();
}

void AdCardWindow::ShowCountdown() {
    const bool watched = secondsLeft_ <= 0;
    // Rounding up keeps the number above zero until the time is really over: 4.2 seconds left show
    // as 5, and 0.1 as 1.
    if (auto* countdown = Text("countdownTxt"))
        countdown->SetText(watched ? "Reward earned" : std::to_string(static_cast<int>(std::ceil(secondsLeft_))));
    if (closeBtn_) closeBtn_->SetTitle(watched ? "CLOSE" : "SKIP");
}

void AdCardWindow::CloseCard() {
    Tween::cancel(ticker_);
    ticker_ = -1;
    const sdk::AdOutcome outcome = secondsLeft_ <= 0 ? sdk::AdOutcome::Completed : sdk::AdOutcome::Skipped;
    // The callback is taken out and the card hidden before it is called, because it may present
    // another ad at once. That ad then finds no pending callback to skip, and its card is not
    // hidden by this call.
    auto finished = std::exchange(finished_, {});
    UIManager::Singleton()->HideWindow(WindowName);
    if (finished) finished(outcome);
}

void AdCardWindow::OnClose() {
    Tween::cancel(ticker_);
    // A window closed with an ad pending still answers its caller. After CloseCard the callback is
    // empty and nothing is sent.
    if (finished_) std::exchange(finished_, {})(sdk::AdOutcome::Skipped);
}

void AdCardPresenter::Present(const sdk::AdShowRequest& request, std::function<void(sdk::AdOutcome)> finished) {
    auto* card =
        dynamic_cast<AdCardWindow*>(UIManager::Singleton()->OpenWindow(AdCardWindow::WindowName, UILayer::God));
    // The cast gives null both when no window was opened and when the name belongs to another
    // class.
    if (!card || !card->contentPane()) {
        // No interface to show it on: the ad ends as it would unattended.
        engine::Log::Warning("AdCardPresenter: no card to show the ad on; it ends unattended");
        sdk::HeadlessAdPresenter().Present(request, std::move(finished));
        return;
    }
    card->Present(request, std::move(finished));
}
