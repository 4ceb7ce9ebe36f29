/*
 * Keeps the game screen in step with the game state and turns its clicks into calls on the level
 * or into other windows. State arrives in two ways: dispatcher events run the update methods,
 * which read current values from GameData, while HandleMessage switches pages, hints and buttons
 * on window messages. OnInit has to build uis before it registers listeners, since the update
 * methods use it unchecked. Waits go through After, which drops the action once the window is
 * gone. canClick, set from HandleMessage, gates the booster buttons.
 */
#include "ui/windows/MainWindow.h"

#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "engine/core/Screen.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GProgressBar.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/LeanTweenExt.h"
#include "framework/Utiles.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "services/AnalyticsManager.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"
#include "ui/WindowMessages.h"

using engine::Vector2;
using engine::gui::GButton;
using engine::gui::GObject;

namespace {

// Turns a message payload into text for the log, choosing the overload by the type held; an empty
// payload gives an empty string.
std::string Describe(const WindowData& para) {
    struct {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Vector2 p) const {
            std::string text = "(";
            return text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
        }
    } text;
    return std::visit(text, para);
}

// Matches the held type exactly and converts nothing: a payload holding the int64_t 1 read as bool
// yields the fallback, not true. The type argument follows from the fallback, which is why callers
// write int64_t{0} or std::string("fail").
template <class T>
T Get(const WindowData& para, T fallback) {
    const T* value = std::get_if<T>(&para);
    return value ? *value : fallback;
}

void SetShown(GObject* object, bool visible) {
    if (object) object->SetVisible(visible);
}

}  // namespace

MainWindow::MainWindow() : BaseWindow(WindowName) {}

// Covers a window destroyed without OnClose; after OnClose the call finds listening_ already false
// and does nothing.
MainWindow::~MainWindow() {
    ListenToGameState(false);
}

void MainWindow::Log(const std::string& line) {
    Utiles::Log("[MainWindow]" + line);
}

// Actions capture the raw window pointer, so they may run only while the weak pointer still locks.
// The locked pointer also keeps the window alive until the action returns, and a window that is
// disposed but still referenced is skipped.
void MainWindow::After(float seconds, std::function<void()> action) {
    std::weak_ptr<GObject> alive = weak();
    engine::Tween::delayedCall(seconds, [alive, action = std::move(action)] {
        if (auto window = alive.lock(); window && !window->isDisposed()) action();
    });
}

void MainWindow::SetPage(const std::string& page) {
    if (uis && uis->guideCtr) uis->guideCtr->SetSelectedPage(page);
}

// Gives an empty string when there is no page controller, which equals none of the page names
// compared against.
std::string MainWindow::Page() const {
    return uis && uis->guideCtr ? uis->guideCtr->selectedPage() : std::string();
}

// ---- Life cycle ----

void MainWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::MainWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_MainWindowByName>(contentPane());
    ListenToGameState(true);
    // The listeners only report later changes, so each display is filled once by hand with the
    // present state.
    updateLevel(EventID::LevelChange, {});
    updateScore(EventID::TotalScore, {});
    updateBestScore(EventID::BestScore, {});
    updateCoin(EventID::TotalCoinCount, {});
    updateRandomBall(EventID::RandomBallCount, {});
    updateMagnetCount(EventID::MagnetCount, {});
    BindControls();
    // Both buttons start out hidden and untouchable, and appear only when there is something to
    // collect or draw.
    for (GButton* button : {uis->collectCoinBtn, uis->luckyDrawBtn})
        if (button) {
            button->SetVisible(false);
            button->SetTouchable(false);
        }
    if (GComponent* panel = RoundPanel()) panel->SetVisible(false);
    GameData* data = GameData::Singleton();
    Level3d* level = Level3d::Instance;
    // Coins left uncollected bring the coin box back at once, unless the level still holds a coin
    // ball.
    if (data->propCoins > 0 && !(level && level->HasCoinBall())) ShowCollectBtn();
    if (data->mergeShown) After(5, [this] { showSignin(); });
}

// Adds or removes the whole table of listeners. Calls that would not change the state return
// early, so nothing is registered twice and closing followed by destruction is harmless. One table
// serves both directions because removal has to name the same id and method as the registration; a
// new display needs just one more row.
void MainWindow::ListenToGameState(bool listen) {
    if (listen == listening_) return;
    listening_ = listen;
    EventDispatcher* bus = EventDispatcher::Singleton();
    const std::pair<int, EventAction> listeners[] = {
        {EventID::LevelChange, EventAction::Bind<&MainWindow::updateLevel>(this)},
        {EventID::CurLevelScore, EventAction::Bind<&MainWindow::updateScore>(this)},
        {EventID::TotalScore, EventAction::Bind<&MainWindow::updateScore>(this)},
        {EventID::BestScore, EventAction::Bind<&MainWindow::updateBestScore>(this)},
        {EventID::TotalCoinCount, EventAction::Bind<&MainWindow::updateCoin>(this)},
        {EventID::RandomBallCount, EventAction::Bind<&MainWindow::updateRandomBall>(this)},
        {EventID::MagnetCount, EventAction::Bind<&MainWindow::updateMagnetCount>(this)},
    };
    for (auto& [id, action] : listeners) {
        if (listen) bus->AddListener(id, action);
        else bus->RemoveListener(id, action);
    }
}

void MainWindow::BindControls() {
    // Added beside a button's own click handling (its sound), never in place of it.
    auto click = [](GObject* object, std::function<void()> action) {
        if (object) object->onClick.Add(std::move(action));
    };
    click(uis->randomBtn, [this] { useRandomBall(); });
    click(uis->magnetBtn, [this] { UseMagnetBall(); });
    click(uis->shopBtn, [this] { openShop(); });
    click(uis->settingLoader, [this] { openSetting(); });
    click(uis->restartBtn, [this] { replay(); });
    click(uis->collectCoinBtn, [this] {
        AnalyticsManager::LogEvent("MainScreenCoinBox");
        // The entrance animation may still be playing when the button is clicked, so it is stopped
        // before the button's state changes.
        if (auto* into = uis->collectCoinBtn->GetTransition("intoTransition")) into->Stop();
        ShowCollectCoin();
    });
    click(uis->luckyDrawBtn, [this] {
        AnalyticsManager::LogEvent("MainscreenScroll");
        if (auto* into = uis->luckyDrawBtn->GetTransition("intoTransition")) into->Stop();
        UIManager::Singleton()->OpenWindow("LuckyDrawWindow", UILayer::HUD, true, 0);
        ResetLuckyDrawStats();
    });
    // One touch area serves two pages. On "levelup" a tap lets the level go on and returns to the
    // "guide" page; on any other page it ends the best-score celebration.
    if (uis->tapContinueLoader)
        uis->tapContinueLoader->onTouchBegin.Add([this] {
            if (Page() == "levelup") {
                if (Level3d::Instance) Level3d::Instance->LevelUpContinue();
                SetPage("guide");
                return;
            }
            EndBestScore();
        });
    if (GComponent* panel = RoundPanel()) {
        click(panel->GetChild("keepBtn"), [this] { KeepThreeBalls(); });
        click(panel->GetChild("newGameBtn"), [this] { StartOver(); });
    }
}

void MainWindow::OnShown() {
    InitCollectCom();
    if (!uis) return;
    SetShown(uis->chargeBgLoader, false);
    SetShown(uis->chargeLoader, false);
    PlaceAnchors();
}

// Moves the level's holder objects under the matching controls, so that things in the 3D scene can
// line up with the interface. It needs both a level and a main camera, and skips pairs with a
// missing side.
void MainWindow::PlaceAnchors() {
    Level3d* level = Level3d::Instance;
    engine::Camera* camera = engine::Camera::main();
    if (!level || !camera) return;
    const std::pair<GObject*, engine::GameObject*> anchors[] = {
        {uis->curLevelTxt, level->scoreUpUIHolder.get()}, {uis->collectCoinBtn, level->chestUIHolder.get()},
        {uis->randomBtn, level->randomBallHolder.get()},  {uis->magnetBtn, level->magnetBallHolder.get()},
        {uis->bestImage, level->bestTxtHolder.get()},
    };
    for (auto& [element, holder] : anchors) {
        if (!element || !holder) continue;
        Vector2 corner = element->LocalToGlobal({0, 0});
        // Interface y grows downwards and the camera's screen y upwards, hence the flip: on a
        // screen 1920 high a corner at y 200 becomes 1720. All holders get the same depth of 10.
        engine::Vector3 screen{corner.x, static_cast<float>(engine::Screen::height()) - corner.y, 10};
        holder->transform()->SetPosition(camera->ScreenToWorldPoint(screen));
    }
}

void MainWindow::OnHide() {}

// Listeners go at closing rather than at destruction, so a closed window that is still referenced
// gets no more events.
void MainWindow::OnClose() {
    ListenToGameState(false);
}

// ---- Messages ----

void MainWindow::HandleMessage(int msgId, const WindowData& para) {
    std::string line = "call HandleMessage msgId:";
    Log(line.append(std::to_string(msgId)).append(" object:").append(Describe(para)));
    // The message is logged before this check, so it leaves a trace even when the page was never
    // built.
    if (!uis) return;
    switch (msgId) {
        case MainWindowMsg::Guide:
            // A number in the payload selects one tutorial step; any other payload falls through
            // to the plain opening hint with its texts emptied.
            if (const int64_t* step = std::get_if<int64_t>(&para)) return GuideStep(static_cast<int>(*step));
            SetPage("guide");
            SetShown(uis->handImage, true);
            SetShown(uis->arrowImage, false);
            if (uis->guideLoader) uis->guideLoader->SetURL("");
            if (uis->guideTxt) uis->guideTxt->SetText("");
            if (uis->guide) uis->guide->Play();
            return;
        case MainWindowMsg::Play:
            // Only a payload of true schedules the sign-in check; the rest of the switch to play
            // happens either way.
            if (Get(para, false)) After(5, [this] { showSignin(); });
            if (uis->roundGraph) uis->roundGraph->SetScale(0, 0);
            if (uis->guide) uis->guide->Stop();
            if (uis->hold) uis->hold->Stop();
            SetPage("play");
            return;
        case MainWindowMsg::LevelUpPage: return SetPage("levelup");
        case MainWindowMsg::Charge:
            // The payload is a global position, while the gauge is placed in root coordinates.
            return UpdateChargeSt(engine::gui::GRoot::inst()->GlobalToRoot(Get(para, Vector2())));
        case MainWindowMsg::TouchEnded:
            SetShown(uis->chargeBgLoader, false);
            SetShown(uis->chargeLoader, false);
            return;
        case MainWindowMsg::BoosterDone: {
            // A payload that is not a string becomes an empty name, which is expected to match
            // neither button.
            const std::string name = Get(para, std::string());
            if (name == WindowMsgPara::RandomBtn) SelectCancelStats(uis->randomBtn, false);
            if (name == WindowMsgPara::MagnetBtn) SelectCancelStats(uis->magnetBtn, false);
            return;
        }
        case MainWindowMsg::BoosterModeChanged:
            // Any payload other than RandomBall selects the magnet button, including an absent
            // one.
            SelectCancelStats(Get(para, std::string()) == WindowMsgPara::RandomBall ? uis->randomBtn : uis->magnetBtn,
                              false);
            return;
        case MainWindowMsg::Combo: return ShowCombo(Get(para, int64_t{0}));
        case MainWindowMsg::BestScorePage: return SetPage("bestScore");
        case MainWindowMsg::CoinsArrived: return ShowCollectBtn();
        case MainWindowMsg::ShowLuckyDraw: return ShowLuckDrawBtn();
        // Needs a bool: any other payload counts as false and turns the booster buttons off.
        case MainWindowMsg::BoostersClickable: canClick = Get(para, false); return;
        case MainWindowMsg::DisposeBanner:
            // The graph is held weakly and may already be gone, so it is disposed only if it still
            // locks.
            if (auto graph = eftGraph.lock()) graph->Dispose();
            eftGraph.reset();
            return;
        case MainWindowMsg::RoundChoice: return ShowRoundChoice(Get(para, std::string("fail")));
        default: return;
    }
}

// ---- Displays ----

void MainWindow::updateLevel(int, const EventParam&) {
    GameData* data = GameData::Singleton();
    if (uis->curLevelTxt) uis->curLevelTxt->SetText(std::to_string(data->curLevel()));
    if (uis->nextLevelTxt) uis->nextLevelTxt->SetText(std::to_string(data->curLevel() + 1));
    if (uis->levelProgressBar) uis->levelProgressBar->SetValue(static_cast<double>(data->curScore()));
}

void MainWindow::updateScore(int, const EventParam&) {
    // The values are read when the 0.4 seconds are over, not when the event came, so several
    // events in quick succession all end on the latest score.
    After(0.4f, [this] {
        GameData* data = GameData::Singleton();
        if (auto* bar = uis->levelProgressBar) {
            if (auto* pulse = bar->GetTransition("scoreUpTransition")) pulse->Play();
            const float need = static_cast<float>(data->levelNeedScore);
            // A share of the level's need, for example 30 of 120 gives 0.25; a need of zero shows
            // an empty bar instead of dividing by it.
            bar->SetValue(need > 0 ? static_cast<float>(data->curScore()) / need : 0.0f);
        }
        if (uis->scoreTxt) uis->scoreTxt->SetText(std::string("SCORE ").append(std::to_string(data->curTotalScore())));
    });
}

void MainWindow::updateBestScore(int, const EventParam& para) {
    // Only an event carrying true starts the celebration; the call from OnInit has no payload and
    // just refreshes the text.
    const bool* record = std::get_if<bool>(&para);
    if (record && *record) StartBestScore();
    if (uis->bestTxt) uis->bestTxt->SetText(std::to_string(GameData::Singleton()->bestScore()));
}

void MainWindow::updateCoin(int, const EventParam&) {
    if (uis->coinBtn)
        uis->coinBtn->SetTitle(std::to_string(GameData::Singleton()->GetStatisticCount(EventID::TotalCoinCount)));
}

namespace {

// The text shows the stock even at zero, as "+0". The badge is switched only when ads are in use;
// otherwise it keeps its page.
void ShowStock(engine::gui::GTextField* text, engine::gui::Controller* badge, int64_t stock) {
    if (text) text->SetText(std::string("+").append(std::to_string(stock)));
    if (badge && Config::Instance && Config::Instance->UseAd) badge->SetSelectedPage(stock > 0 ? "not0" : "0");
}

}  // namespace

void MainWindow::updateRandomBall(int, const EventParam&) {
    ShowStock(uis->randomCountTxt, uis->randomBallCountCtr,
              GameData::Singleton()->GetStatisticCount(EventID::RandomBallCount));
}

void MainWindow::updateMagnetCount(int, const EventParam&) {
    ShowStock(uis->magnetCountTxt, uis->citieCountCtr, GameData::Singleton()->GetStatisticCount(EventID::MagnetCount));
}

// ---- Controls that open other screens ----

void MainWindow::openShop() {
    Level3d* level = Level3d::Instance;
    // The shop stays shut while an unlock is running. Without a level it still opens, and only the
    // state change is left out.
    if (level && level->isUnlocking) return;
    if (level) level->state = OprState::Shop;
    AudioHelper::Singleton()->Play("button", 1, 1);
    UIManager::Singleton()->OpenWindow("SkinWindow", UILayer::HUD, true, 0);
    AnalyticsManager::LogEvent("MainscreenSkin");
}

void MainWindow::openSetting() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    UIManager::Singleton()->OpenWindow("SettingWindow", UILayer::HUD, true, 0);
    AnalyticsManager::LogEvent("MainscreenSetting");
}

void MainWindow::replay() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    if (Level3d::Instance) Level3d::Instance->Replay();
    AnalyticsManager::LogEvent("MainscreenRestart");
}

void MainWindow::openZP() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    // The difference must reach 7200 in the unit of GetTimeStamp: 7199 does not open the wheel,
    // 7200 does. The sound and the logged event happen in both cases.
    if (GameTool::GetTimeStamp() - GameData::Singleton()->GetStatisticCount(EventID::LuckyLastTimeStamp) > 7199)
        UIManager::Singleton()->OpenWindow("LuckyDrawWindow", UILayer::HUD, true, 0);
    AnalyticsManager::LogEvent("MainscreenScroll");
}

void MainWindow::showSignin() {
    GameData* data = GameData::Singleton();
    // Checked when the delay set by the caller is over, so the day and the count are those of that
    // moment.
    if (data->isCrossDay() && data->signinDayCount <= 5)
        UIManager::Singleton()->OpenWindow("SigninWindow", UILayer::HUD, true, 0);
}
