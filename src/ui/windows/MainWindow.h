#pragma once
// The in-game screen over the play field: score and best score, the player level with its bar,
// the coin count, the two boosters with their stock, the shop, settings and restart buttons, the
// coin box, the lucky-draw button, tutorial hints, the new-best celebration, combo praise and the
// charge gauge. It shows the game state by its events, and the level controller drives it by window
// messages (MainWindowMsg).
#include <memory>
#include <string>

#include "framework/EventAction.h"
#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_MainWindowByName.h"

namespace engine::gui {
class GButton;
class GGraph;
}  // namespace engine::gui

class MainWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "MainWindow";
    MainWindow();
    ~MainWindow() override;

    std::unique_ptr<UIExport_MainWindowByName> uis;
    bool canClick = true;
    std::weak_ptr<engine::gui::GObject> eftGraph;

    void HandleMessage(int msgId, const WindowData& para) override;
    // "[MainWindow]" and the platform tag in front.
    static void Log(const std::string& line);

    // Displays, refreshed by the game state's events.
    void updateLevel(int eid, const EventParam& para);
    void updateScore(int eid, const EventParam& para);
    void updateBestScore(int eid, const EventParam& para);
    void updateCoin(int eid, const EventParam& para);
    void updateRandomBall(int eid, const EventParam& para);
    void updateMagnetCount(int eid, const EventParam& para);

    // Controls.
    void useRandomBall();
    void UseMagnetBall();
    void openShop();
    void openSetting();
    void replay();
    void openZP();
    void showSignin();
    void SelectCancelStats(engine::gui::GButton* button, bool intoCancel);

    // Coin box and lucky draw.
    void ShowCollectBtn();
    void ShowCollectCoin();
    void InitCollectCom();
    void ClaimTriple();
    void Claim(bool multiplied);
    void ResetCoinBallStats();
    void CoinFlyEft(int coin, bool multiplied);
    void ShowLuckDrawBtn();
    void ResetLuckyDrawStats();

    // Best score, hints, combos, charge.
    void StartBestScore();
    void PlayBestScoreEft();
    void EndBestScore();
    void GuideStep(int step);
    void ShowCombo(int64_t n);
    void UpdateChargeSt(engine::Vector2 position);

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void OnClose() override;

private:
    void ListenToGameState(bool listen);
    void BindControls();
    void PlaceAnchors();
    // Runs `action` after `seconds` of game time while this window lives.
    void After(float seconds, std::function<void()> action);
    void SetPage(const std::string& page);
    std::string Page() const;
    bool listening_ = false;
    int collectClickId_ = 0, quitClickId_ = 0;
};
