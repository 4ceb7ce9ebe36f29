#pragma once
// The daily gift: on a new day the player comes back (six times over a saved game) a gift of
// coins, doubled by a rewarded video. A claim sends ten coins to the coin counter and the window
// closes itself; the next opening builds a new one.
#include <array>
#include <cstdint>
#include <memory>

#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_SigninWindowByName.h"

class SigninWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "SigninWindow";
    static constexpr int Days = 6;

    SigninWindow();

    std::unique_ptr<UIExport_SigninWindowByName> uis;
    const std::array<int64_t, Days> rewardCounts{50, 100, 150, 200, 250, 300};
    bool isSignin = false;

    void claim(bool doubled);
    void claimDouble();
    void refresh();

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void OnClose() override {}

private:
    void updateAdState();
    void CoinFlyEft(int64_t coin, bool doubled);
    void Leave();
};
