/*
 * Hands out the next gift in a row of six and shows which ones are taken. Both the plain claim and
 * the video callbacks end in claim, which raises GameData's signinDayCount, redraws the row and
 * starts the coins; a delayed call then saves and closes the window. signinDayCount is at once the
 * number of gifts taken and the index of the next one. isSignin blocks further claims and leaving
 * once a claim has gone through.
 */
#include "ui/windows/SigninWindow.h"

#include <algorithm>

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/Log.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GRoot.h"
#include "engine/tween/Tween.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"
#include "ui/windows/FlyingCoins.h"

using engine::Vector2;
using engine::gui::GButton;

namespace {

constexpr float kAdPollSeconds = 0.3f;
constexpr float kCloseAfterClaimSeconds = 3.5f;

}  // namespace

SigninWindow::SigninWindow() : BaseWindow(WindowName) {}

void SigninWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::SigninWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_SigninWindowByName>(contentPane());
    if (auto* com = uis->rewardCom.get()) {
        if (com->claimBtn)
            com->claimBtn->onClick.Add([this] {
                AudioHelper::Singleton()->Play("button", 1, 1);
                claim(false);
            });
        if (com->claimDoubleBtn) com->claimDoubleBtn->onClick.Add([this] { claimDouble(); });
        // Leaving without a claim keeps the gift for the next new day.
        if (com->closeBtn) com->closeBtn->onClick.Add([this] { Leave(); });
        if (com->claimDoubleBtn && Config::Instance && !Config::Instance->UseAd) com->claimDoubleBtn->SetVisible(false);
    }
    refresh();
}

void SigninWindow::OnShown() {
    if (!uis) return;
    if (uis->intoTransition) uis->intoTransition->Play();
    // Availability of a video can change while the window is open, so the button's "wait" page is
    // polled about three times a second until OnHide stops it.
    RepeatWhileAlive(kAdPollSeconds, [this] { updateAdState(); });
}

void SigninWindow::OnHide() {
    StopRepeating();
}

void SigninWindow::updateAdState() {
    GButton* button = uis->rewardCom ? uis->rewardCom->claimDoubleBtn : nullptr;
    auto* wait = button ? button->GetController("wait") : nullptr;
    if (!wait) return;
    AdSdkBase* ads = AdSdkManager::Instance();
    // "yes" means waiting: no ad service or no video ready.
    wait->SetSelectedPage(ads && ads->IsRewardedVideoAvailable(AdsIDs::RewardedID) ? "no" : "yes");
}

void SigninWindow::refresh() {
    if (!uis) return;
    const int64_t claimed = GameData::Singleton()->signinDayCount;
    for (int day = 1; day <= Days; ++day) {
        auto* item = dynamic_cast<engine::gui::GComponent*>(contentPane()->GetChild("item_" + std::to_string(day)));
        if (!item) continue;
        if (GObject* count = item->GetChild("jbCount")) count->SetText(std::to_string(rewardCounts[day - 1]));
        if (GObject* label = item->GetChild("dayTxt")) label->SetText("DAY " + std::to_string(day));
        if (auto* coins = dynamic_cast<engine::gui::GLoader*>(item->GetChild("coins")))
            coins->SetURL(UIManager::Singleton()->GetItemUrl("Signin", "coins_" + std::to_string(day)));
        // With two gifts claimed, days 1 and 2 show as used and day 3 is the next to take.
        if (auto* used = item->GetController("used")) used->SetSelectedPage(day <= claimed ? "yes" : "no");
    }
}

void SigninWindow::claimDouble() {
    AdSdkBase* ads = AdSdkManager::Instance();
    // claim tests isSignin once more, because a plain claim may have gone through before the
    // video's callback comes.
    if (isSignin || !ads || !ads->IsRewardedVideoAvailable(AdsIDs::RewardedID)) return;
    AudioHelper::Singleton()->Play("button", 1, 1);
    std::weak_ptr<GObject> alive = weak();
    ads->ShowRewardedVideo(
        AdsIDs::RewardedID,
        [this, alive] {
            if (!alive.expired()) claim(true);
        },
        [this, alive] {
            if (!alive.expired()) claim(false);
        });
}

void SigninWindow::claim(bool doubled) {
    if (isSignin) return;
    GameData* data = GameData::Singleton();
    // A damaged save may count days the table does not have: nothing is handed out then.
    if (data->signinDayCount < 0 || data->signinDayCount >= Days) {
        engine::Log::Warning("SigninWindow: " + std::to_string(data->signinDayCount) +
                             " gifts are already claimed; no gift is left");
        UIManager::Singleton()->CloseWindow(WindowName);
        return;
    }
    // Set before the coins fly: the window stays open for 3.5 s more, and a second click in that
    // time must not take the next day's gift.
    isSignin = true;
    // Read before the count goes up: a count of 2 is day 3 and gives rewardCounts[2] = 150, or 300
    // when doubled.
    const int64_t gift = rewardCounts[static_cast<size_t>(data->signinDayCount)];
    data->signinDayCount += 1;
    refresh();
    CoinFlyEft(doubled ? gift * 2 : gift, doubled);
    std::weak_ptr<GObject> alive = weak();
    // Runs on unscaled time, so the window closes even while the game is paused at time scale 0.
    engine::Tween::delayedCall(kCloseAfterClaimSeconds, [alive] {
        if (alive.expired()) return;
        // The gift's coins have landed: the claim is kept even if the game is left before its next save.
        if (Level3d::Instance) Level3d::Instance->Save(false);
        UIManager::Singleton()->CloseWindow(WindowName);
    }).setIgnoreTimeScale();
}

void SigninWindow::CoinFlyEft(int64_t coin, bool doubled) {
    // The coins start from the button that fits the outcome, so a video that ends in the plain
    // reward sends them from claimBtn.
    GButton* from = uis->rewardCom ? (doubled ? uis->rewardCom->claimDoubleBtn : uis->rewardCom->claimBtn) : nullptr;
    GObject* holder = contentPane()->GetChild("holder");
    GComponent* layer = root() ? root() : engine::gui::GRoot::inst();
    if (!from || !holder || !layer) return;
    const Vector2 target = layer->RootToLocal(holder->parent()->LocalToRoot(holder->xy()));
    const Vector2 start = layer->RootToLocal(from->LocalToRoot({0, 0}));
    FlyCoins(layer, start, target, coin, 0);
}

void SigninWindow::Leave() {
    // Once claimed, the window closes by its own timer; leaving by hand would come before the
    // save.
    if (isSignin) return;
    AudioHelper::Singleton()->Play("return", 1, 1);
    UIManager::Singleton()->CloseWindow(WindowName);
}
