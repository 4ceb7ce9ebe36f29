#pragma once
// The prize wheel: one spin per showing, five seconds, stopping on one of six segments chosen by
// weight; the player takes the prize (coins or booster balls) or triples it by a rewarded video.
// It is hidden after each use and shown again, never closed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "framework/EventAction.h"
#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_LuckyDrawWindowByName.h"

namespace engine {
class GameObject;
}

class LuckyDrawWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "LuckyDrawWindow";

    // One segment: the statistic it credits, its icon (an item of "Base") and its amount.
    struct Prize {
        int statistic;
        const char* icon;
        int64_t amount;
    };
    static const std::array<Prize, 6> Prizes;

    LuckyDrawWindow();
    ~LuckyDrawWindow() override;

    std::unique_ptr<UIExport_LuckyDrawWindowByName> uis;
    engine::Ref<engine::GameObject> effectObj;
    bool isSpin = false;
    int curReward = 0;
    const std::array<int, 6> rewardWeight{5, 5, 20, 5, 30, 60};

    void spin();
    void doubleReward();
    void getRewrad(bool tripled);
    void back();
    // The index whose running weight first passes `roll` (0 <= roll < the sum of the weights).
    int SegmentFor(int roll) const;
    // The text a prize shows: "+" and the amount, tripled or not.
    static std::string PrizeText(int index, bool tripled);

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void OnClose() override {}

private:
    void showEffect();
    void updateCoin(int eid, const EventParam& para);
    void updateAdState();
    void noThanks();
    void OnSpinEnd();
    void ShowPrize(bool tripled);
    void SetPage(const char* page);
    // Runs `action` after `seconds` unless the window went or was hidden and shown again meanwhile.
    void AfterInThisShowing(float seconds, std::function<void()> action);

    int spinTween_ = -1;
    // Counts the showings, so that a wait of an earlier one does nothing to a later one.
    int showing_ = 0;
    // The prize of this spin was credited; a second claim (a video ending after "no thanks") is not.
    bool rewardTaken_ = false;
    bool listening_ = false;
};
