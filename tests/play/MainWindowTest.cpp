// The main interface over the real play scene, headless: what it shows, the window messages the
// level controller sends it, and clicks through the stage.
#include <gtest/gtest.h>

#include <functional>

#include "PlayFixture.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GProgressBar.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Stage.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/WindowMessages.h"
#include "ui/windows/MainWindow.h"

using engine::Engine;
using engine::Log;
using engine::Vector2;
using engine::gui::GObject;

namespace {

// Exercises the main interface over a running game: its texts and pages, its answers to window
// messages, and the effect of clicks on boosters, the coin box and the lost-round panel. SetUp
// starts the game and lets the window open before any test looks at it. Input comes in three ways:
// messages go through the window manager as the level controller sends them, clicks go by path
// through the stage, and raw touches are scripted. The results are read back from the window's
// controls, the saved statistics and the field.
class MainWindowTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartGame();
        Run(0.5f);
        ASSERT_NE(hud(), nullptr);
        ASSERT_NE(hud()->uis, nullptr);
    }
    // Looked up on every call, because one test shuts the engine down and starts the game again,
    // after which an older pointer would be stale. ui() dereferences the result, so it needs the
    // window to exist.
    MainWindow* hud() const { return dynamic_cast<MainWindow*>(UIManager::Singleton()->GetWindow("MainWindow")); }
    UIExport_MainWindowByName& ui() const { return *hud()->uis; }
    std::string Page() const { return ui().guideCtr->selectedPage(); }
    static void Send(int msgId, const WindowData& para = {}) {
        UIManager::Singleton()->SendWindowMessage("MainWindow", msgId, para);
    }
    // The three frames let the interface act on the click before the test looks. A failed ASSERT
    // ends only this helper, not the calling test.
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    static int64_t Stat(int id) { return GameData::Singleton()->GetStatisticCount(id); }
    static std::string Url(const char* item) { return "ui://Main/" + std::string(item); }
};

// Counts the events of one id that are marked as reports (parameter true).
struct EventCounter {
    int count = 0;
    // The type is tested first because std::get throws when the variant holds something else. A
    // true adds one; a false or any other type adds nothing.
    void On(int, const EventParam& p) { count += std::holds_alternative<bool>(p) && std::get<bool>(p); }
};

}  // namespace

TEST_F(MainWindowTest, OpensOnTheMainLayerShowingScoreBestLevelCoinsAndStock) {
    EXPECT_EQ(hud()->parent(), UIManager::Singleton()->GetLayerRoot(UILayer::MainUI));
    EXPECT_EQ(ui().scoreTxt->text(), "SCORE 0");
    EXPECT_EQ(ui().curLevelTxt->text(), "1");
    EXPECT_EQ(ui().nextLevelTxt->text(), "2");
    EXPECT_EQ(ui().coinBtn->title(), std::to_string(Stat(EventID::TotalCoinCount)));
    EXPECT_EQ(ui().randomCountTxt->text(), "+" + std::to_string(Stat(EventID::RandomBallCount)));
    EXPECT_EQ(ui().randomBallCountCtr->selectedPage(), "not0");
    EXPECT_EQ(Page(), "guide") << "the level controller shows the hints at start";
    EXPECT_FALSE(ui().collectCoinBtn->visible());
    EXPECT_FALSE(ui().luckyDrawBtn->visible());

    // The whole interface draws in a handful of calls: one per atlas page and the text page.
    engine::Engine::System<engine::RenderSystem>().CaptureScreen();
    EXPECT_LE(engine::gui::GuiSystem::Get().lastDrawCalls(), 4);

    GameData::Singleton()->setCurTotalScore(1234);
    GameData::Singleton()->SetStatisticCount(EventID::MagnetCount, 0, true);
    // The new values were written to the data alone; the window picks them up within this half
    // second, without a message.
    Run(0.5f);
    EXPECT_EQ(ui().scoreTxt->text(), "SCORE 1234");
    EXPECT_EQ(ui().magnetCountTxt->text(), "+0");
    // Despite its name, this controller follows the magnet stock: a count of 0 selects the page
    // "0".
    EXPECT_EQ(ui().citieCountCtr->selectedPage(), "0");
}

TEST_F(MainWindowTest, EachWindowMessageHasItsEffect) {
    // One row of the table: the message to send, its payload, and a check that runs right after
    // it.
    struct Case {
        const char* what;
        int msgId;
        WindowData para;
        std::function<void()> check;
    };
    // All rows act on the same window in this order, and state carries over. Step 4, for example,
    // finds the field open to touch only because step 2 waited out its hold, and "clicks on"
    // undoes "clicks off".
    const std::vector<Case> cases = {
        {"play page",
         MainWindowMsg::Play,
         {},
         [this] {
             EXPECT_EQ(Page(), "play");
             EXPECT_EQ(ui().roundGraph->scaleX(), 0);
         }},
        {"hints",
         MainWindowMsg::Guide,
         {},
         [this] {
             EXPECT_EQ(Page(), "guide");
             EXPECT_TRUE(ui().handImage->visible());
             EXPECT_FALSE(ui().arrowImage->visible());
             EXPECT_EQ(ui().guideTxt->text(), "");
             EXPECT_EQ(ui().guideLoader->url(), "");
         }},
        {"tutorial step 2", MainWindowMsg::Guide, int64_t{2},
         [this] {
             EXPECT_EQ(ui().guideTxt->text(), "Hold to set the ball on FIRE!");
             EXPECT_FALSE(ui().arrowImage->visible());
             EXPECT_FALSE(level()->canTouch) << "the hint holds the field for 2 s";
             // Slightly longer than the 2 s hold, so the field must be open again; later rows rely
             // on that.
             Run(2.1f);
             EXPECT_TRUE(level()->canTouch);
         }},
        {"tutorial step 4", MainWindowMsg::Guide, int64_t{4},
         [this] {
             EXPECT_EQ(ui().guideLoader->url(), Url("pic_liantiao_3"));
             EXPECT_FALSE(ui().handImage->visible());
             EXPECT_TRUE(level()->canTouch);
         }},
        {"level-up page", MainWindowMsg::LevelUpPage, {}, [this] { EXPECT_EQ(Page(), "levelup"); }},
        {"best page", MainWindowMsg::BestScorePage, {}, [this] { EXPECT_EQ(Page(), "bestScore"); }},
        {"charge gauge", MainWindowMsg::Charge, Vector2(300, 500),
         [this] {
             EXPECT_TRUE(ui().chargeLoader->visible());
             EXPECT_TRUE(ui().chargeBgLoader->visible());
             // The message carries a screen position while the gauge is placed in the interface
             // root's coordinates, so the expected x has to be converted first.
             Vector2 root = engine::gui::GRoot::inst()->GlobalToRoot({300, 500});
             EXPECT_NEAR(ui().chargeLoader->x(), root.x, 0.01);
             EXPECT_EQ(ui().chargeLoader->url(), Url("pic_xulijindutiao"));
             // The end of the touch hides the gauge, which also keeps it out of the rows that
             // follow.
             Send(MainWindowMsg::TouchEnded);
             EXPECT_FALSE(ui().chargeLoader->visible());
         }},
        {"combo of 2", MainWindowMsg::Combo, int64_t{1},
         [this] {
             // The payload is one less than the combo it stands for: 1 is a combo of 2 and shows
             // "txt_good", 7 is a combo of 8 and shows "txt_extraordinary".
             EXPECT_EQ(ui().comboTextLoader->url(), Url("txt_good"));
             EXPECT_TRUE(ui().comboTransition->playing());
         }},
        {"combo of 8", MainWindowMsg::Combo, int64_t{7},
         [this] { EXPECT_EQ(ui().comboTextLoader->url(), Url("txt_extraordinary")); }},
        {"coin box",
         MainWindowMsg::CoinsArrived,
         {},
         [this] {
             EXPECT_TRUE(ui().collectCoinBtn->visible());
             EXPECT_TRUE(ui().collectCoinBtn->touchable());
         }},
        {"lucky draw", MainWindowMsg::ShowLuckyDraw, {}, [this] { EXPECT_TRUE(ui().luckyDrawBtn->visible()); }},
        {"clicks off", MainWindowMsg::BoostersClickable, false, [this] { EXPECT_FALSE(hud()->canClick); }},
        {"clicks on", MainWindowMsg::BoostersClickable, true, [this] { EXPECT_TRUE(hud()->canClick); }},
        {"unknown", 99, std::string("x"),
         [this] { EXPECT_TRUE(Log::Contains("[MainWindow]call HandleMessage msgId:99 object:x")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send(c.msgId, c.para);
        // No frame runs between the message and the check, so a message's effect has to be
        // complete when Send returns, unless the check itself waits.
        c.check();
    }
}

TEST_F(MainWindowTest, BoosterButtonsGoBackToNormalOnlyForTheirOwnNames) {
    auto status = [](engine::gui::GButton* b) { return b->GetController("status")->selectedPage(); };
    struct Case {
        int msgId;
        const char* para;
        const char* random;
        const char* magnet;
    };
    // The two messages name boosters differently: BoosterDone carries the button's name,
    // BoosterModeChanged the ball's. A name that fits neither button leaves both on "cancel".
    for (const Case& c : {Case{MainWindowMsg::BoosterDone, "randomBtn", "normal", "cancel"},
                          Case{MainWindowMsg::BoosterDone, "magnetBtn", "cancel", "normal"},
                          Case{MainWindowMsg::BoosterDone, "other", "cancel", "cancel"},
                          Case{MainWindowMsg::BoosterModeChanged, "randomBall", "normal", "cancel"},
                          Case{MainWindowMsg::BoosterModeChanged, "magnetBall", "cancel", "normal"}}) {
        SCOPED_TRACE(std::to_string(c.msgId) + " " + c.para);
        // Both buttons are put on "cancel" before each row, so a button that reads "normal"
        // afterwards was changed by this row's message and not by an earlier one.
        hud()->SelectCancelStats(ui().randomBtn, true);
        hud()->SelectCancelStats(ui().magnetBtn, true);
        EXPECT_FALSE(ui().randomCountTxt->visible());
        Send(c.msgId, std::string(c.para));
        EXPECT_EQ(status(ui().randomBtn), c.random);
        EXPECT_EQ(status(ui().magnetBtn), c.magnet);
        // The stock count is hidden while its button offers to cancel, so it must be visible
        // exactly when the button is back to normal.
        EXPECT_EQ(ui().randomCountTxt->visible(), std::string(c.random) == "normal");
    }
}

TEST_F(MainWindowTest, AClickOnTheRandomButtonWithStockOneLeavesNoneAndARandomBallInHand) {
    // A stock of one is the smallest that needs no video, and using it shows the count reaching
    // zero.
    GameData::Singleton()->SetStatisticCount(EventID::RandomBallCount, 1, true);
    const size_t before = field().size();
    Click("MainWindow/randomBtn");
    EXPECT_EQ(Stat(EventID::RandomBallCount), 0);
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->curValue(), PropParam3d::RandomValue);
    EXPECT_EQ(ui().randomBtn->GetController("status")->selectedPage(), "cancel");
    EXPECT_EQ(ui().randomCountTxt->text(), "+0");
    EXPECT_FALSE(hud()->canClick) << "the click stays off until the level controller gives it back";
    Run(1);
    EXPECT_EQ(field().size(), before) << "the press on the button dropped nothing";

    // Pressed again while the random ball is in hand: cancelled, and the click is back at once.
    Send(MainWindowMsg::BoostersClickable, true);
    // This time the same button takes the random ball out of the hand again, instead of using more
    // stock.
    Click("MainWindow/randomBtn");
    EXPECT_NE(hand()->curValue(), PropParam3d::RandomValue);
    EXPECT_TRUE(hud()->canClick);
}

TEST_F(MainWindowTest, WithNoStockTheRandomButtonAsksForAVideoAndTheStockStaysEmpty) {
    GameData::Singleton()->SetStatisticCount(EventID::RandomBallCount, 0, true);
    Click("MainWindow/randomBtn");
    Run(4);  // the stand-in's video runs 3 s and is watched
    EXPECT_EQ(hand()->curValue(), PropParam3d::RandomValue);
    // The ball earned by the video goes to the hand, and the stock ends at the zero it started
    // from.
    EXPECT_EQ(Stat(EventID::RandomBallCount), 0);
}

TEST_F(MainWindowTest, TouchesThatStartOnTheInterfaceNeverAimOrDropTheBall) {
    const size_t before = field().size();
    const int64_t used = Stat(EventID::UseBallCount);
    // Kept so that the end of the test can tell the very same ball from a new one of equal value.
    PropParam3d* held = hand();
    ASSERT_NE(held, nullptr);
    for (const char* path : {"MainWindow/coinBtn", "MainWindow/magnetBtn", "MainWindow/settingLoader"}) {
        SCOPED_TRACE(path);
        GObject* button = UIManager::Singleton()->GetWindowChildByPath(path);
        ASSERT_NE(button, nullptr);
        Vector2 c = button->LocalToGlobal({button->width() / 2, button->height() / 2});
        // Down on the button, across the field, up in the middle of the field.
        float h = static_cast<float>(engine::Screen::height());
        // The interface measures y from the top and the script from the bottom, so y is flipped:
        // on a screen 1920 high, a button centre at 100 becomes 1820.
        Script({R"({"at":0,"do":"down","x":)" + std::to_string(c.x) + R"(,"y":)" + std::to_string(h - c.y) + "}",
                R"({"at":0.1,"do":"move","x":540,"y":960})", R"({"at":0.2,"do":"up","x":540,"y":960})"});
        Run(0.5f);
        // The press may have used up the window's click permission or put the level into magnet
        // mode. Both are undone here, so that the next button is tried from the same state.
        Send(MainWindowMsg::BoostersClickable, true);
        if (level()->IsMagnet()) level()->CancelProp();
    }
    Run(1);
    EXPECT_EQ(field().size(), before);
    EXPECT_EQ(Stat(EventID::UseBallCount), used);
    // An unchanged count alone would miss a ball swapped in the hand; the same pointer shows that
    // it was neither dropped nor replaced.
    EXPECT_EQ(hand(), held);
}

TEST_F(MainWindowTest, ACoinBoxOfFortyTimesFiveOffersTwoHundredAndNoThanksCreditsForty) {
    GameData* data = GameData::Singleton();
    // The box's content and factor have to be set before the message and the click that open it:
    // 40 coins at a factor of 5 make the 200 on the button.
    data->propCoins = 40;
    data->multiPara = 5;
    EventCounter coinEvents;
    EventDispatcher::Singleton()->AddListener(EventID::TotalCoinCount,
                                              EventAction::Bind<&EventCounter::On>(&coinEvents));
    const int64_t coins = Stat(EventID::TotalCoinCount);
    Send(MainWindowMsg::CoinsArrived);
    Run(0.5f);
    Click("MainWindow/collectCoinBtn");
    Run(0.5f);
    auto& box = *ui().collectCoinCom;
    EXPECT_TRUE(box.root->visible());
    EXPECT_EQ(box.coinTxt->text(), "40");
    EXPECT_EQ(box.collectBtn->title(), "GET 200");
    Click("MainWindow/collectCoinCom/quitBtn");
    // Choosing one way out blocks the other as well, so the same box cannot be paid out twice
    // while the coins are flying.
    EXPECT_FALSE(box.collectBtn->touchable());
    EXPECT_TRUE(box.quitBtn->grayed());
    // Long enough for the coins to fly to the counter; the total, the single report and the
    // emptied box are checked only after that.
    Run(4.5f);
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins + 40);
    EXPECT_EQ(coinEvents.count, 1) << "the coins are reported once, with the tenth";
    // The box is emptied once it is paid, and its button goes away with it.
    EXPECT_EQ(data->propCoins, 0);
    EXPECT_FALSE(ui().collectCoinBtn->visible());
    EXPECT_EQ(ui().coinBtn->title(), std::to_string(coins + 40));
}

TEST_F(MainWindowTest, MultiplyingTheCoinBoxByAVideoCreditsTheMultipliedCoins) {
    GameData* data = GameData::Singleton();
    data->propCoins = 40;
    data->multiPara = 5;
    const int64_t coins = Stat(EventID::TotalCoinCount);
    Send(MainWindowMsg::CoinsArrived);
    Run(0.5f);  // the button pops in
    Click("MainWindow/collectCoinBtn");
    Run(0.5f);
    Click("MainWindow/collectCoinCom/collectBtn");
    EXPECT_FALSE(ui().collectCoinCom->quitBtn->touchable());
    Run(8);  // a 3 s video, then the coins fly
    // 40 coins times 5 are 200, credited in place of the plain 40 and not on top of them.
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins + 200);
}

TEST_F(MainWindowTest, ALostRoundIsResolvedByClicksAlone) {
    level()->GameOver();
    // The log says that no LevelWindow class is registered, and the choice is then offered by the
    // panel inside the main window.
    EXPECT_TRUE(Log::Contains("窗口类没有注册:LevelWindow"));
    // Play is frozen while the choice is open; the same value has to be 1 again after the new game
    // starts.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Engine::RunFrames(2);
    GObject* panel = UIManager::Singleton()->GetWindowChildByPath("MainWindow/roundChoicePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible());
    Click("MainWindow/roundChoicePanel/newGameBtn");
    Run(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(panel->visible());
    EXPECT_TRUE(field().empty());
    EXPECT_NE(hand(), nullptr);
    // With this flag cleared, the round counts as running again and can be lost anew.
    EXPECT_FALSE(level()->alreadyDead);
}

TEST_F(MainWindowTest, ARoundResolvedElsewhereTakesThePanelAwaySoTheFieldTakesTouchesAgain) {
    level()->GameOver();
    Engine::RunFrames(2);
    GObject* panel = UIManager::Singleton()->GetWindowChildByPath("MainWindow/roundChoicePanel");
    ASSERT_TRUE(panel->visible());
    level()->ClearBall(false);  // as the bot does
    Run(1);
    EXPECT_FALSE(panel->visible());
    // Taken after the clearing, so that one drop must raise it by exactly one; a panel still
    // covering the field would swallow the touch.
    const int64_t used = Stat(EventID::UseBallCount);
    Drop();
    Run(1);
    EXPECT_EQ(Stat(EventID::UseBallCount), used + 1);
}

TEST_F(MainWindowTest, KeepingThreeBallsAfterAnAdvertisementKeepsTheThreeLargest) {
    // SetUp has already started a game without these balls, and a saved field is restored only at
    // the start. The engine is therefore shut down, and the field saved before the game starts
    // again.
    Engine::Shutdown();
    FreshProcess();
    SaveField({Ball(2, -4, -10), Ball(64, -2, -10), Ball(4, 0, -10), Ball(32, 2, -10), Ball(16, 4, -10)});
    StartGame();
    Run(0.3f);
    level()->GameOver();
    Engine::RunFrames(2);
    Click("MainWindow/roundChoicePanel/keepBtn");
    Run(1.5f);
    std::vector<int64_t> kept;
    for (PropParam3d* ball : field()) kept.push_back(ball->curValue());
    // The field's order is not the saved order by value, so the values are sorted before they are
    // compared.
    std::sort(kept.begin(), kept.end());
    // From 2, 4, 16, 32 and 64 the two smallest are removed, wherever they lay on the field.
    EXPECT_EQ(kept, (std::vector<int64_t>{16, 32, 64}));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}
