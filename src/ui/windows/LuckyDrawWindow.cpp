/*
 * Runs a prize wheel from the click that starts it to the crediting of a prize. spin draws the
 * prize first and then turns the wheel to it; OnSpinEnd shows it and, when ads are in use, leaves
 * the choice to doubleReward or noThanks, which both credit through getRewrad and finish in back.
 * isSpin blocks these paths while the wheel turns, and rewardTaken_ lets a single credit through
 * per showing. OnShown resets both flags for the next use. Delayed steps compare showing_ with the
 * number they started with, so a leftover from an earlier showing does nothing.
 */
#include "ui/windows/LuckyDrawWindow.h"

#include <numeric>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GTextField.h"
#include "engine/tween/Tween.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/AnalyticsManager.h"
#include "services/FireBaseManager.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"
#include "ui/WindowMessages.h"

using engine::Tween;

namespace {

constexpr float kSpinSeconds = 5;
// Fifteen whole turns before the wheel settles on its segment.
constexpr float kSpinTurnsDegrees = 5400;
// Six segments of 60 degrees fill the circle, so this must change together with the length of
// Prizes and rewardWeight.
constexpr float kSegmentDegrees = 60;
constexpr float kAdPollSeconds = 0.3f;

}  // namespace

// The index ties three things together: entry i is drawn with rewardWeight[i], stops the wheel at
// i * 60 degrees and is what getRewrad credits. Moving an entry therefore changes both its odds
// and its stop.
const std::array<LuckyDrawWindow::Prize, 6> LuckyDrawWindow::Prizes{{
    {EventID::MagnetCount, "btn_chitie", 3},
    {EventID::TotalCoinCount, "jinbi", 50},
    {EventID::TotalCoinCount, "jinbi", 75},
    {EventID::RandomBallCount, "btn_bianse", 6},
    {EventID::TotalCoinCount, "jinbi", 150},
    {EventID::TotalCoinCount, "jinbi", 100},
}};

LuckyDrawWindow::LuckyDrawWindow() : BaseWindow(WindowName) {}

LuckyDrawWindow::~LuckyDrawWindow() {
    // OnInit can return before it registers the listener, so removal depends on the flag.
    if (listening_)
        EventDispatcher::Singleton()->RemoveListener(EventID::TotalCoinCount,
                                                     EventAction::Bind<&LuckyDrawWindow::updateCoin>(this));
}

std::string LuckyDrawWindow::PrizeText(int index, bool tripled) {
    const Prize& prize = Prizes.at(static_cast<size_t>(index));
    return "+" + std::to_string(tripled ? prize.amount * 3 : prize.amount);
}

// Walks the running sums 5, 10, 30, 35, 65, 125 and stops at the first one above the roll: 34
// gives index 3, 35 gives index 4, and 65 to 124 give index 5.
int LuckyDrawWindow::SegmentFor(int roll) const {
    int sum = 0;
    for (size_t i = 0; i < rewardWeight.size(); ++i) {
        sum += rewardWeight[i];
        if (sum > roll) return static_cast<int>(i);
    }
    // Reached when the roll is not below the sum of the weights; the last segment keeps the index
    // valid for Prizes.
    return static_cast<int>(rewardWeight.size()) - 1;
}

void LuckyDrawWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::LuckyDrawWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    // Without a page uis stays null, which OnShown checks before it touches a control.
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_LuckyDrawWindowByName>(contentPane());
    auto* center = uis->centerArea.get();
    if (center && center->spinBtn) center->spinBtn->onClick.Add([this] { spin(); });
    showEffect();
    if (uis->returnBtn) uis->returnBtn->onClick.Add([this] { back(); });
    EventDispatcher::Singleton()->AddListener(EventID::TotalCoinCount,
                                              EventAction::Bind<&LuckyDrawWindow::updateCoin>(this));
    listening_ = true;
    // Fills the label once by hand, since the listener only reacts to later changes.
    updateCoin(EventID::TotalCoinCount, {});
    if (center && center->nothankBtn) center->nothankBtn->onClick.Add([this] { noThanks(); });
    if (center && center->doubleBtn)
        center->doubleBtn->onClick.Add([this] {
            AnalyticsManager::LogEvent("MainScreenScrollMultiple");
            doubleReward();
        });
}

void LuckyDrawWindow::showEffect() {
    // The effect is created once and kept; a second call would otherwise load another and raise
    // the sorting order again.
    if (effectObj || !uis->eftGraph) return;
    engine::GameObject* effect = ResHelper::InstantiateResourcesModel("Effect/effect_roller");
    if (!effect) return;
    effectObj = effect;
    uis->eftGraph->SetNativeObject(effect);
    effect->transform()->SetLocalPosition({0, 0, 500});
    effect->transform()->SetLocalScale({10, 10, 10});
    // The wheel draws above its effect.
    if (auto* center = uis->centerArea.get(); center && center->root)
        center->root->SetSortingOrder(center->root->sortingOrder() + 1);
}

void LuckyDrawWindow::OnShown() {
    if (!uis) return;
    // A new number makes waits and video callbacks of earlier showings fail their comparison.
    ++showing_;
    if (uis->intoTransition) uis->intoTransition->Play();
    auto* center = uis->centerArea.get();
    // The last spin left the wheel at its stop, while the next tween starts from 0; without this
    // the wheel would jump at the first update.
    if (center && center->RotateObj && center->RotateObj->root) center->RotateObj->root->SetRotation(0);
    if (center && center->spinBtn) center->spinBtn->SetVisible(true);
    isSpin = false;
    rewardTaken_ = false;
    SetPage("spine");
    // Ad availability can change while the window is open, so it is polled until OnHide stops the
    // repeat.
    RepeatWhileAlive(kAdPollSeconds, [this] { updateAdState(); });
}

void LuckyDrawWindow::OnHide() {
    StopRepeating();
    UIManager::Singleton()->SendWindowMessage("MainWindow", MainWindowMsg::LuckyDrawHidden);
}

void LuckyDrawWindow::updateAdState() {
    auto* center = uis->centerArea.get();
    if (!center || !center->doubleBtn) return;
    AdSdkBase* ads = AdSdkManager::Instance();
    center->doubleBtn->SetEnabled(ads && ads->IsRewardedVideoAvailable(AdsIDs::RewardedID));
}

void LuckyDrawWindow::updateCoin(int, const EventParam&) {
    if (uis && uis->coinBtn)
        uis->coinBtn->SetTitle(std::to_string(GameData::Singleton()->GetStatisticCount(EventID::TotalCoinCount)));
}

void LuckyDrawWindow::SetPage(const char* page) {
    if (auto* center = uis->centerArea.get(); center && center->stateCtr) center->stateCtr->SetSelectedPage(page);
}

// The action runs only if the window still exists, is shown, and is in the same showing: a wait
// begun in showing 3 does nothing once the window is back as showing 4. The wait ignores the time
// scale, so it also elapses while game time is slowed or stopped.
void LuckyDrawWindow::AfterInThisShowing(float seconds, std::function<void()> action) {
    std::weak_ptr<GObject> alive = weak();
    const int showing = showing_;
    Tween::delayedCall(seconds, [this, alive, showing, action = std::move(action)] {
        if (!alive.expired() && IsShow() && showing_ == showing) action();
    }).setIgnoreTimeScale();
}

void LuckyDrawWindow::spin() {
    auto* center = uis ? uis->centerArea.get() : nullptr;
    if (!center || isSpin) return;
    if (center->shakeTransition) center->shakeTransition->Play();
    AudioHelper::Singleton()->Play("button", 1, 1);
    isSpin = true;
    const int total = std::accumulate(rewardWeight.begin(), rewardWeight.end(), 0);
    // The result is settled here, before the wheel moves; the animation only leads to it.
    curReward = SegmentFor(engine::Random::Range(0, total));
    AudioHelper::Singleton()->Play("lucky", 1, 6);
    std::weak_ptr<GObject> alive = weak();
    engine::gui::GComponent* wheel = center->RotateObj ? center->RotateObj->root : nullptr;
    // The whole turns cancel out, so the wheel rests at curReward * 60 degrees: index 4 ends at
    // 240 + 5400 = 5640, which is fifteen turns plus 240. Both callbacks test the weak pointer
    // because the tween may outlast the window.
    spinTween_ = Tween::value(nullptr, 0.0f, curReward * kSegmentDegrees + kSpinTurnsDegrees, kSpinSeconds)
                     .setEase(engine::Ease::InOutCirc)
                     .setIgnoreTimeScale()
                     .setOnUpdate([alive, wheel](float degrees) {
                         if (!alive.expired() && wheel) wheel->SetRotation(degrees);
                     })
                     .setOnComplete([this, alive] {
                         if (!alive.expired()) OnSpinEnd();
                     })
                     .id();
    // Stays hidden until OnShown brings it back, which is what limits a showing to one spin.
    if (center->spinBtn) center->spinBtn->SetVisible(false);
}

void LuckyDrawWindow::OnSpinEnd() {
    auto* center = uis->centerArea.get();
    spinTween_ = -1;
    if (center->shakeTransition) center->shakeTransition->Stop();
    if (center->stopTransition) center->stopTransition->Play();
    AudioHelper::Singleton()->Play("luckyreward", 1, 4);
    // Must be cleared before a choice is possible, as doubleReward, noThanks and back all refuse
    // to act while it is set.
    isSpin = false;
    SetPage("reward");
    ShowPrize(false);
    // With ads off there is nothing to choose: both buttons go, and the plain prize is credited
    // after 2.5 seconds.
    if (Config::Instance && !Config::Instance->UseAd) {
        if (center->doubleBtn) center->doubleBtn->SetVisible(false);
        if (center->nothankBtn) center->nothankBtn->SetVisible(false);
        AfterInThisShowing(2.5f, [this] {
            getRewrad(false);
            back();
        });
    }
    // MainWindow::openZP measures its waiting time from this stamp.
    GameData::Singleton()->SetStatisticCount(EventID::LuckyLastTimeStamp, GameTool::GetTimeStamp(), false);
}

void LuckyDrawWindow::ShowPrize(bool tripled) {
    auto* center = uis->centerArea.get();
    if (!center) return;
    if (center->rewardIconLoader)
        center->rewardIconLoader->SetURL(UIManager::Singleton()->GetItemUrl("Base", Prizes.at(curReward).icon));
    if (center->rewardCountTxt) center->rewardCountTxt->SetText(PrizeText(curReward, tripled));
}

// The single place that credits a prize. The flag is set before the credit, so a repeated call
// changes nothing; index 2 adds 75 coins, or 225 when tripled, and the display is redrawn with the
// credited amount.
void LuckyDrawWindow::getRewrad(bool tripled) {
    if (rewardTaken_) return;
    rewardTaken_ = true;
    const Prize& prize = Prizes.at(static_cast<size_t>(curReward));
    GameData::Singleton()->AddStatisticCount(prize.statistic, tripled ? prize.amount * 3 : prize.amount, true);
    ShowPrize(tripled);
}

void LuckyDrawWindow::doubleReward() {
    AdSdkBase* ads = AdSdkManager::Instance();
    if (isSpin || rewardTaken_ || !ads || !ads->IsRewardedVideoAvailable(AdsIDs::AdScene_reward_spin)) return;
    std::weak_ptr<GObject> alive = weak();
    const int showing = showing_;
    ads->ShowRewardedVideo(AdsIDs::AdScene_reward_spin, [this, alive, showing] {
        // The video may end much later, so everything checked before it is checked again: the
        // window may be gone, shown anew, or the prize already taken.
        if (alive.expired() || showing_ != showing || rewardTaken_) return;
        SetPage("over");
        getRewrad(true);
        AfterInThisShowing(2, [this] { back(); });
    });
}

void LuckyDrawWindow::noThanks() {
    if (isSpin || rewardTaken_) return;
    AnalyticsManager::LogEvent("MainScreen_Scroll_NoThx");
    if (GameTool::RandomOk(FireBaseManager::GetRemoteConfigPara(AdsIDs::LuckyNoThanksProbability, 0)))
        if (AdSdkBase* ads = AdSdkManager::Instance()) ads->ShowInterstitial(AdsIDs::AdScene_inters_nomorecoin);
    // The credit does not depend on whether an interstitial was shown, and it comes before back,
    // which hides the window without crediting anything.
    getRewrad(false);
    back();
}

void LuckyDrawWindow::back() {
    AudioHelper::Singleton()->Play("return", 1, 1);
    // A spinning wheel cannot be left; the click only makes its sound.
    if (isSpin) return;
    UIManager::Singleton()->HideWindow(WindowName);
}
