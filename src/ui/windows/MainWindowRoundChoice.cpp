// The end of a round while the game has no level window: a small panel of the interface offers the
// round's two outcomes, keeping the three largest balls after an advertisement or starting over.
#include "audio/AudioHelper.h"
#include "engine/core/Time.h"
#include "engine/gui/GTextField.h"
#include "engine/tween/Tween.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "game/Level3d.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/AnalyticsManager.h"
#include "services/FireBaseManager.h"
#include "ui/windows/MainWindow.h"

engine::gui::GComponent* MainWindow::RoundPanel() const {
    GObject* panel = contentPane() ? contentPane()->GetChild("roundChoicePanel") : nullptr;
    return panel ? panel->asCom() : nullptr;
}

void MainWindow::ShowRoundChoice(const std::string& face) {
    GComponent* panel = RoundPanel();
    if (!panel) return;
    if (auto* state = panel->GetController("state")) state->SetSelectedPage(face == "replay" ? "replay" : "fail");
    if (GObject* keep = panel->GetChild("keepBtn")) keep->SetVisible(!Config::Instance || Config::Instance->UseAd);
    panel->SetVisible(true);
    if (auto* into = panel->GetTransition("intoTransition")) into->Play();
    if (face != "replay") HideWhenResumed();
}

// A lost round keeps the game paused until it is resolved; resolved elsewhere (the bot), the
// panel must not stay over the field taking its touches.
void MainWindow::HideWhenResumed() {
    std::weak_ptr<GObject> alive = weak();
    auto id = std::make_shared<int>(-1);
    *id = engine::Tween::value(nullptr, 0.0f, 1.0f, 1.0f)
              .setRepeat(-1)
              .setIgnoreTimeScale()
              .setOnUpdate([this, alive, id](float) {
                  GComponent* panel = alive.expired() ? nullptr : RoundPanel();
                  if (panel && panel->visible() && engine::Time::timeScale() == 0) return;
                  if (panel) panel->SetVisible(false);
                  engine::Tween::cancel(*id);
              })
              .id();
}

void MainWindow::KeepThreeBalls() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    AnalyticsManager::LogEvent("resultClear");
    std::weak_ptr<GObject> alive = weak();
    AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_clear, [this, alive] {
        if (alive.expired()) return;
        if (GComponent* panel = RoundPanel()) panel->SetVisible(false);
        if (Level3d::Instance) Level3d::Instance->ClearBall(true);
    });
}

void MainWindow::StartOver() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    if (GComponent* panel = RoundPanel()) panel->SetVisible(false);
    if (Level3d::Instance) Level3d::Instance->ClearBall(false);
    AnalyticsManager::LogEvent("ResultCancel");
    if (GameTool::RandomOk(FireBaseManager::GetRemoteConfigPara(AdsIDs::CancelClearProbability, 0)))
        AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_clear);
}
