// The two booster buttons: use a booster from stock (or after a rewarded video when the stock is
// empty), or cancel the one whose ball is in hand.
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GTextField.h"
#include "framework/EventID.h"
#include "game/Level3d.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "ui/windows/MainWindow.h"

using engine::gui::GButton;

namespace {

// Refills by video: without the reward the click comes back, so the buttons keep working.
void UseAfterVideo(MainWindow* window, const std::string& placement, std::function<void()> use) {
    // Callers have already set canClick to false. The callbacks run after this function has
    // returned, so they share the reward flag through a shared pointer. The second callback
    // restores the click outright, while the third does so only if no reward came, because a
    // rewarded booster is then in use.
    std::weak_ptr<engine::gui::GObject> alive = window->weak();
    auto rewarded = std::make_shared<bool>(false);
    AdSdkManager::Instance()->ShowRewardedVideo(
        placement,
        [alive, rewarded, use] {
            *rewarded = true;
            if (!alive.expired()) use();
        },
        [alive, window] {
            if (!alive.expired()) window->canClick = true;
        },
        [alive, window, rewarded] {
            if (!alive.expired() && !*rewarded) window->canClick = true;
        });
}

}  // namespace

void MainWindow::useRandomBall() {
    Log(std::string("call useRandomBall canClick:") + (canClick ? "True" : "False"));
    Level3d* level = Level3d::Instance;
    if (!canClick || !level) return;
    // Closed before anything else happens, so a quick second click cannot spend another booster.
    canClick = false;
    AudioHelper::Singleton()->Play("button", 1, 1);
    // A second use of the button cancels: the click returns at once, while the button's look is
    // reset by HandleMessage.
    if (level->IsRandomBall()) {
        level->CancelProp();
        Log(std::string("call useRandomBall isRandomBall:") + (level->IsRandomBall() ? "True" : "False"));
        canClick = true;
        return;
    }
    GameData* data = GameData::Singleton();
    const int64_t stock = data->GetStatisticCount(EventID::RandomBallCount);
    if (stock > 0) {
        // The booster is put in play first and then paid for, so a stock of 3 becomes 2. canClick
        // stays false here until a BoostersClickable message restores it.
        level->UseRandomBall();
        SelectCancelStats(uis->randomBtn, true);
        data->SetStatisticCount(EventID::RandomBallCount, stock - 1, true);
        return;
    }
    UseAfterVideo(this, AdsIDs::AdScene_reward_ball, [this] {
        // The level is looked up again, as it may have gone while the video played.
        if (!Level3d::Instance) return;
        Level3d::Instance->UseRandomBall();
        SelectCancelStats(uis->randomBtn, true);
    });
}

void MainWindow::UseMagnetBall() {
    Log(std::string("call UseMagnetBall canClick:") + (canClick ? "True" : "False"));
    Level3d* level = Level3d::Instance;
    // The magnet needs a current ball. The test precedes any change, so a failed attempt costs
    // neither stock nor the click.
    if (!level || !level->GetCurBall()) {
        Log("call UseMagnetBall, but CurBall is null");
        return;
    }
    if (!canClick) return;
    canClick = false;
    AudioHelper::Singleton()->Play("button", 1, 1);
    if (level->IsMagnet()) {
        level->CancelProp();
        canClick = true;
        return;
    }
    GameData* data = GameData::Singleton();
    const int64_t stock = data->GetStatisticCount(EventID::MagnetCount);
    if (stock > 0) {
        level->SetMagnetBall();
        SelectCancelStats(uis->magnetBtn, true);
        data->SetStatisticCount(EventID::MagnetCount, stock - 1, true);
        return;
    }
    // Reached with an empty stock, so a rewarded use leaves the count untouched.
    UseAfterVideo(this, AdsIDs::AdScene_reward_magnet, [this] {
        if (!Level3d::Instance) return;
        Level3d::Instance->SetMagnetBall();
        SelectCancelStats(uis->magnetBtn, true);
    });
}

// The stock text is hidden while the button offers "cancel" and returns with "normal". Any button
// other than randomBtn is treated as the magnet's.
void MainWindow::SelectCancelStats(GButton* button, bool intoCancel) {
    if (!button || !uis) return;
    if (auto* status = button->GetController("status")) status->SetSelectedPage(intoCancel ? "cancel" : "normal");
    engine::gui::GTextField* stock = button == uis->randomBtn ? uis->randomCountTxt : uis->magnetCountTxt;
    if (stock) stock->SetVisible(!intoCancel);
}
