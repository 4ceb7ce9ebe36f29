// The coin box (the reward of a coin ball: claim it, or multiply it by a rewarded video) with its
// flight of coins to the coin counter, and the lucky-draw button.
#include <cmath>

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/Random.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/UIObjectFactory.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "framework/LeanTweenExt.h"
#include "game/Level3d.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/AnalyticsManager.h"
#include "ui/UIManager.h"
#include "ui/windows/MainWindow.h"

using engine::Random;
using engine::Tween;
using engine::Vector2;
using engine::gui::GButton;
using engine::gui::GObject;

namespace {

// Tied to the 0.1 share in CoinFlyEft: ten landings of a tenth make up the reward, so the two
// numbers have to change together.
constexpr int kFlyingCoins = 10;

void SetShown(GButton* button, bool shown) {
    if (!button) return;
    button->SetVisible(shown);
    button->SetTouchable(shown);
}

void Enable(GButton* button, bool enabled) {
    if (!button) return;
    button->SetTouchable(enabled);
    button->SetGrayed(!enabled);
}

// A 30 s wait, then the button shakes to be noticed, if it is still there.
void ShakeLater(GButton* button) {
    // The wait can outlast the button, so the raw pointer is used only after the weak handle shows
    // that the object still lives.
    std::weak_ptr<GObject> alive = button->weak();
    LeanTweenExt::Value(0, 30, 30, 1, nullptr, [alive, button] {
        if (alive.expired() || !button->visible()) return;
        if (auto* shake = button->GetTransition("shakeTransition")) shake->Play();
    });
}

}  // namespace

// The panel's two buttons are re-armed first. ShakeLater may start before the button is shown,
// because it looks at the visibility only once its wait is over.
void MainWindow::ShowCollectBtn() {
    InitCollectCom();
    GButton* button = uis->collectCoinBtn;
    if (!button) return;
    ShakeLater(button);
    if (auto* into = button->GetTransition("intoTransition")) into->Play();
    SetShown(button, true);
}

// Puts both offers on the panel: the plain reward and the multiplied one. With propCoins 20 and
// multiPara 3 it reads "20" and "GET 60", the same amounts Claim hands to the flight.
void MainWindow::ShowCollectCoin() {
    if (uis->collectCoinTransition) uis->collectCoinTransition->Play();
    auto* com = uis->collectCoinCom.get();
    if (!com) return;
    GameData* data = GameData::Singleton();
    if (com->root) com->root->SetVisible(true);
    if (com->coinTxt) com->coinTxt->SetText(std::to_string(data->propCoins));
    if (com->collectBtn) com->collectBtn->SetTitle("GET " + std::to_string(data->propCoins * data->multiPara));
}

void MainWindow::InitCollectCom() {
    auto* com = uis ? uis->collectCoinCom.get() : nullptr;
    if (!com) return;
    Enable(com->collectBtn, true);
    Enable(com->quitBtn, true);
    // Handlers of an earlier box go; the buttons' own click handling stays.
    if (com->collectBtn) {
        com->collectBtn->onClick.Remove(collectClickId_);
        collectClickId_ = com->collectBtn->onClick.Add([this] {
            ClaimTriple();
            AnalyticsManager::LogEvent("MainScreen_Coinbox_Multiple");
            Enable(uis->collectCoinCom->quitBtn, false);
        });
    }
    if (com->quitBtn) {
        com->quitBtn->onClick.Remove(quitClickId_);
        quitClickId_ = com->quitBtn->onClick.Add([this] {
            AudioHelper::Singleton()->Play("button", 1, 1);
            Claim(false);
            AnalyticsManager::LogEvent("MainScreen_Coinbox_NoThx");
            // Both buttons go dead because the reward is already on its way; a second click within
            // the three seconds before the reset would claim it again.
            Enable(uis->collectCoinCom->collectBtn, false);
            Enable(uis->collectCoinCom->quitBtn, false);
        });
    }
}

// With no video ready it returns without claiming. Otherwise the amount depends on which callback
// comes: the first claims the multiplied reward, the second the plain one, and the third just
// disables the multiply button.
void MainWindow::ClaimTriple() {
    AdSdkBase* ads = AdSdkManager::Instance();
    if (!ads || !ads->IsRewardedVideoAvailable(AdsIDs::AdScene_inters_nomorecoin)) return;
    AudioHelper::Singleton()->Play("button", 1, 1);
    std::weak_ptr<GObject> alive = weak();
    ads->ShowRewardedVideo(
        AdsIDs::AdScene_inters_nomorecoin,
        [this, alive] {
            if (!alive.expired()) Claim(true);
        },
        [this, alive] {
            if (!alive.expired()) Claim(false);
        },
        [this, alive] {
            if (!alive.expired()) Enable(uis->collectCoinCom->collectBtn, false);
        });
}

// The amount is worked out here and passed by value. The reset after 3 s sets propCoins to zero
// while the last coins are still flying, and they must not see that.
void MainWindow::Claim(bool multiplied) {
    GameData* data = GameData::Singleton();
    CoinFlyEft(multiplied ? data->propCoins * data->multiPara : data->propCoins, multiplied);
    After(3, [this] { ResetCoinBallStats(); });
}

void MainWindow::ResetCoinBallStats() {
    if (GButton* button = uis->collectCoinBtn) {
        if (auto* shake = button->GetTransition("shakeTransition")) shake->Stop();
        SetShown(button, false);
    }
    if (uis->collectCoinTransition) {
        // Played backwards the panel leaves; then it takes no touches either.
        std::weak_ptr<GObject> alive = weak();
        uis->collectCoinTransition->PlayReverse([this, alive] {
            if (!alive.expired() && uis->collectCoinCom && uis->collectCoinCom->root)
                uis->collectCoinCom->root->SetVisible(false);
        });
    }
    if (Level3d* level = Level3d::Instance) {
        level->coinTimeCt = 0;
        level->multiPara = 1;
    }
    GameData::Singleton()->propCoins = 0;
}

void MainWindow::CoinFlyEft(int coin, bool multiplied) {
    auto* com = uis->collectCoinCom.get();
    GButton* from = com ? (multiplied ? com->collectBtn : com->quitBtn) : nullptr;
    GComponent* layer = root() ? root() : engine::gui::GRoot::inst();
    if (!from || !uis->coinBtn || !layer) return;
    // coinBtn's xy is measured in its parent, so the parent does the conversion; the start point
    // is the pressed button's own origin and goes through the button itself.
    const Vector2 target = layer->RootToLocal(uis->coinBtn->parent()->LocalToRoot(uis->coinBtn->xy()));
    const Vector2 start = layer->RootToLocal(from->LocalToRoot({0, 0}));
    std::weak_ptr<GObject> layerAlive = layer->weak();
    for (int i = 0; i < kFlyingCoins; ++i) {
        // Coins leave 0.15 s apart, the tenth after 1.35 s. The lambdas capture by value because
        // they run long after this method has returned.
        Tween::delayedCall(i * 0.15f, [=] {
            if (layerAlive.expired()) return;
            auto loader = engine::gui::UIObjectFactory::NewLoader();
            loader->SetURL(UIManager::Singleton()->GetItemUrl("Base", "jinbi"));
            loader->SetFill(engine::gui::FillType::Scale);
            layer->AddChild(loader);
            loader->SetSize(100, 100);
            loader->SetPivot(0.32f, 0.32f, true);
            loader->SetScale(0, 0);
            std::weak_ptr<GObject> coinAlive = loader->weak();
            GObject* raw = loader.get();
            // Starts from the scale the coin has at the moment of the call, so one change carries
            // on from the one before. It reads raw at once, hence callers test coinAlive first.
            auto scaleTo = [coinAlive, raw](float to, float time) {
                float from = raw->scaleX();
                return &Tween::value(nullptr, from, to, time).setOnUpdate([coinAlive, raw](float s) {
                    if (!coinAlive.expired()) raw->SetScale(s, s);
                });
            };
            scaleTo(static_cast<float>(Random::Range(1, 3)), 0.5f);
            const Vector2 p0 = start + Vector2(Random::Range(-50.0f, 50.0f), Random::Range(-30.0f, 30.0f));
            raw->SetXY(p0.x, p0.y);
            const Vector2 p1 =
                p0 + (target - p0) * 0.4f + Vector2(Random::Range(-60.0f, 60.0f), Random::Range(-70.0f, 70.0f));
            Tween::delayedCall(Random::Range(0.2f, 1.0f), [=] {
                if (coinAlive.expired()) return;
                Tween::value(nullptr, 0.0f, 1.0f, 2).setEase(engine::Ease::OutExpo).setOnUpdate([=](float t) {
                    if (coinAlive.expired()) return;
                    const float u = 1 - t;
                    // Quadratic Bezier: t = 0 gives p0, t = 1 the target, and at 0.5 the weights
                    // are 0.25, 0.5 and 0.25.
                    Vector2 p = p0 * (u * u) + p1 * (2 * u * t) + target * (t * t);
                    raw->SetXY(p.x, p.y);
                });
                scaleTo(1, 1.7f);
            });
            // Counted from the coin's creation, not from its departure. A coin that waited the
            // full 1 s has flown 1.5 of its 2 s by now, which OutExpo turns into more than 99
            // percent of the way.
            Tween::delayedCall(2.5f, [=] {
                if (coinAlive.expired()) return;
                scaleTo(0, 0.5f)->setOnComplete([=] {
                    const bool last = i == kFlyingCoins - 1;
                    // Coins are credited as they vanish: a reward of 60 adds 6 ten times. The
                    // credit stands outside the coinAlive test, so a coin disposed while shrinking
                    // still pays.
                    GameData::Singleton()->AddStatisticCount(EventID::TotalCoinCount, static_cast<int64_t>(coin * 0.1f),
                                                             last);
                    if (auto alive = coinAlive.lock()) alive->Dispose();
                });
            });
        });
    }
}

void MainWindow::ShowLuckDrawBtn() {
    GButton* button = uis->luckyDrawBtn;
    if (!button) return;
    ShakeLater(button);
    if (auto* into = button->GetTransition("intoTransition")) into->Play();
    SetShown(button, true);
}

// Counterpart of ShowLuckDrawBtn: ends a shake still running, hides the button and clears the
// level's flag for it.
void MainWindow::ResetLuckyDrawStats() {
    if (GButton* button = uis->luckyDrawBtn) {
        if (auto* shake = button->GetTransition("shakeTransition")) shake->Stop();
        SetShown(button, false);
    }
    if (Level3d::Instance) Level3d::Instance->luckyDrawBtnShown = false;
}
