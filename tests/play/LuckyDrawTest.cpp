// The prize wheel over the real play scene, headless, opened through the main interface's button
// and spun, taken, tripled and left through clicks on the stage.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "PlayFixture.h"
#include "engine/core/Random.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GTextField.h"
#include "framework/EventID.h"
#include "framework/TimeStamp.h"
#include "game/Config.h"
#include "game/GameTool.h"
#include "sdk/ads/AdMediation.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/WindowMessages.h"
#include "ui/windows/LuckyDrawWindow.h"
#include "ui/windows/MainWindow.h"

using engine::Engine;

namespace {

// Spins the prize wheel in a running game and checks where it stops, what it shows and when the
// prize reaches the statistics. OpenFromTheHud brings the wheel up, SeedFor fixes the next roll,
// and SpinTo turns the wheel until it rests on the wanted segment. From there a test takes the
// prize, triples it, leaves it or waits. The helpers that read the wheel go through the window
// manager, so the wheel must have been opened once before any of them is used.
class LuckyDrawTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartGame();
        Run(0.5f);
    }
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    static LuckyDrawWindow* wheel() {
        return dynamic_cast<LuckyDrawWindow*>(UIManager::Singleton()->GetWindow(LuckyDrawWindow::WindowName));
    }
    static UIExport_CenterAreaByName& center() { return *wheel()->uis->centerArea; }
    static std::string Page() { return center().stateCtr->selectedPage(); }
    static float Rotation() { return center().RotateObj->root->rotation(); }
    static int64_t Stat(int id) { return GameData::Singleton()->GetStatisticCount(id); }

    // The wheel as a player reaches it: the button the level controller brings up after a room.
    void OpenFromTheHud() {
        // The button is hidden until this message arrives, so it has to be sent before each
        // opening by click.
        UIManager::Singleton()->SendWindowMessage("MainWindow", MainWindowMsg::ShowLuckyDraw);
        Engine::RunFrames(2);
        Click("MainWindow/luckyDrawBtn");
        ASSERT_NE(wheel(), nullptr);
        ASSERT_TRUE(wheel()->IsShow());
    }
    // Seeds the generator so that the next spin lands on `segment`.
    static void SeedFor(int segment) {
        // Tries seeds 1, 2, 3 and so on until the first roll falls into the segment. There is no
        // upper bound, so a segment outside 0 to 5 would keep it looping.
        for (uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if (wheel()->SegmentFor(engine::Random::Range(0, 125)) != segment) continue;
            // The trial roll has used up the first number, so the same seed is set again for the
            // spin to draw that number. Another draw from the generator before the spin would
            // change the outcome.
            engine::Random::InitState(seed);
            return;
        }
    }
    void SpinTo(int segment) {
        SeedFor(segment);
        Click("LuckyDrawWindow/centerArea/spinBtn");
        ASSERT_TRUE(wheel()->isSpin);
        // Outlasts the turning, so on return the wheel is at rest with its prize chosen but not
        // yet credited.
        Run(5.2f);
        ASSERT_FALSE(wheel()->isSpin);
        ASSERT_EQ(wheel()->curReward, segment);
    }
};

}  // namespace

TEST_F(LuckyDrawTest, SegmentsComeUpByTheirWeights) {
    OpenFromTheHud();
    const LuckyDrawWindow& w = *wheel();
    // Running sums 5, 10, 30, 35, 65, 125: each roll falls to the first sum above it.
    const std::pair<int, int> edges[] = {{0, 0},  {4, 0},  {5, 1},  {9, 1},  {10, 2}, {29, 2},
                                         {30, 3}, {34, 3}, {35, 4}, {64, 4}, {65, 5}, {124, 5}};
    for (auto [roll, segment] : edges) EXPECT_EQ(w.SegmentFor(roll), segment) << "roll " << roll;

    std::map<int, int> seen;
    constexpr int kSpins = 12500;
    for (int i = 0; i < kSpins; ++i) ++seen[w.SegmentFor(engine::Random::Range(0, 125))];
    // Each weight's share of 125: 5 gives 4 %, 20 gives 16 %, 30 gives 24 % and 60 gives 48 %.
    const double percent[] = {4, 4, 16, 4, 24, 48};
    // With 12500 rolls the widest spread, at 48 %, has a standard deviation of about 0.45 points,
    // so a margin of 1.5 leaves room for more than three of them.
    for (int s = 0; s < 6; ++s) EXPECT_NEAR(100.0 * seen[s] / kSpins, percent[s], 1.5) << "segment " << s;
}

TEST_F(LuckyDrawTest, ASpinStopsOnItsSegmentAndTheTakenPrizeIsCredited) {
    OpenFromTheHud();
    EXPECT_EQ(wheel()->parent(), UIManager::Singleton()->GetLayerRoot(UILayer::HUD));
    auto* hud = dynamic_cast<MainWindow*>(UIManager::Singleton()->GetWindow("MainWindow"));
    EXPECT_FALSE(hud->uis->luckyDrawBtn->visible()) << "the button goes once the wheel is open";
    EXPECT_EQ(Page(), "spine");
    EXPECT_EQ(wheel()->uis->coinBtn->title(), std::to_string(Stat(EventID::TotalCoinCount)));
    const int64_t coins = Stat(EventID::TotalCoinCount);

    SeedFor(2);
    Click("LuckyDrawWindow/centerArea/spinBtn");
    EXPECT_FALSE(center().spinBtn->visible());
    Run(2);
    Click("LuckyDrawWindow/returnBtn");
    EXPECT_TRUE(wheel()->IsShow()) << "the wheel cannot be left while it turns";
    // Together with the two seconds before the click this makes the same 5.2 s that SpinTo waits.
    Run(3.2f);
    EXPECT_EQ(Page(), "reward");
    // Segments are 60 degrees apart and 5400 degrees are 15 full turns, so segment 2 ends at 5520.
    EXPECT_FLOAT_EQ(Rotation(), 2 * 60 + 5400);
    EXPECT_EQ(center().rewardCountTxt->text(), "+75");
    EXPECT_EQ(center().rewardIconLoader->url(), "ui://Base/jinbi");
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins) << "nothing is credited before the choice";
    // Both sides come from a running clock, hence the small tolerance.
    EXPECT_NEAR(Stat(EventID::LuckyLastTimeStamp), GameTool::GetTimeStamp(), 2);

    Click("LuckyDrawWindow/centerArea/nothankBtn");
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins + 75);
    EXPECT_EQ(wheel()->uis->coinBtn->title(), std::to_string(coins + 75));
    EXPECT_TRUE(wheel()->IsHide());
    Run(1);
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins + 75) << "taken once";
}

TEST_F(LuckyDrawTest, AVideoTriplesThePrizeAndTheNextShowingStartsAfresh) {
    OpenFromTheHud();
    const int64_t balls = Stat(EventID::RandomBallCount);
    SpinTo(3);
    EXPECT_FLOAT_EQ(Rotation(), 3 * 60 + 5400);
    EXPECT_EQ(center().rewardCountTxt->text(), "+6");
    EXPECT_TRUE(center().doubleBtn->enabled());
    Click("LuckyDrawWindow/centerArea/doubleBtn");
    Run(3.2f);  // the stand-in's video
    EXPECT_EQ(Page(), "over");
    // The shown count is the tripled one, 3 * 6 = 18, and the same 18 goes into the stock.
    EXPECT_EQ(center().rewardCountTxt->text(), "+18");
    EXPECT_EQ(Stat(EventID::RandomBallCount), balls + 18);
    Run(2.2f);
    EXPECT_TRUE(wheel()->IsHide()) << "the wheel leaves two seconds after the tripled prize";

    LuckyDrawWindow* first = wheel();
    // The same window object is shown again, so the page, the rotation and the spin button left by
    // the last spin must have been reset.
    OpenFromTheHud();
    EXPECT_EQ(wheel(), first) << "hidden and shown again, never closed";
    EXPECT_EQ(Page(), "spine");
    EXPECT_FLOAT_EQ(Rotation(), 0);
    EXPECT_TRUE(center().spinBtn->visible());
    // The prize page can be left: the prize is lost, as the return button says.
    const int64_t coins = Stat(EventID::TotalCoinCount), magnets = Stat(EventID::MagnetCount);
    // Segment 0 pays magnets. Coins are compared as well, so that no other credit slips through.
    SpinTo(0);
    Click("LuckyDrawWindow/returnBtn");
    EXPECT_TRUE(wheel()->IsHide());
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins);
    EXPECT_EQ(Stat(EventID::MagnetCount), magnets);
}

TEST_F(LuckyDrawTest, WithoutAVideoOnlyThePlainPrizeIsOffered) {
    sdk::AdMediation::Settings().fill = false;
    OpenFromTheHud();
    const int64_t coins = Stat(EventID::TotalCoinCount);
    SpinTo(5);
    // Gives the poll time to run after the prize page appears and switch the button off.
    Run(0.4f);
    EXPECT_FALSE(center().doubleBtn->enabled()) << "the poll follows the video's availability";
    Click("LuckyDrawWindow/centerArea/doubleBtn");
    // Still the prize page: the click on the disabled button neither started a video nor used up
    // the prize, which the next click takes.
    EXPECT_EQ(Page(), "reward");
    Click("LuckyDrawWindow/centerArea/nothankBtn");
    EXPECT_EQ(Stat(EventID::TotalCoinCount), coins + 100);
}

TEST_F(LuckyDrawTest, WithoutAdvertisementsThePrizeIsCreditedAndTheWheelLeavesByItself) {
    Config::Instance->UseAd = false;
    OpenFromTheHud();
    const int64_t magnets = Stat(EventID::MagnetCount);
    SpinTo(0);
    EXPECT_FALSE(center().doubleBtn->visible());
    EXPECT_FALSE(center().nothankBtn->visible());
    // Together with the 0.7 s below this brackets the delay: nothing is credited 2 s after SpinTo
    // returns, and the three magnets are there by 2.7 s.
    Run(2);
    EXPECT_EQ(Stat(EventID::MagnetCount), magnets);
    Run(0.7f);
    EXPECT_EQ(Stat(EventID::MagnetCount), magnets + 3);
    EXPECT_TRUE(wheel()->IsHide());
}

TEST_F(LuckyDrawTest, TheTimedOpeningWaitsTwoHoursAfterASpin) {
    OpenFromTheHud();
    SpinTo(5);
    Click("LuckyDrawWindow/centerArea/nothankBtn");
    ASSERT_TRUE(wheel()->IsHide());
    auto* hud = dynamic_cast<MainWindow*>(UIManager::Singleton()->GetWindow("MainWindow"));
    hud->openZP();
    Engine::RunFrames(2);
    EXPECT_TRUE(wheel()->IsHide()) << "spun moments ago";
    // Two hours are 7200 s, so this lies one second beyond the wait, counted from now, which is
    // already after the spin.
    const auto later = std::chrono::system_clock::now() + std::chrono::seconds(7201);
    TimeStamp::SetClock([later] { return later; });
    hud->openZP();
    Engine::RunFrames(2);
    EXPECT_TRUE(wheel()->IsShow());
    // The clock is set through a static function and would outlast this test. The checks since it
    // was set are EXPECTs, which do not leave the test, so this line is reached even if they fail.
    TimeStamp::SetClock(nullptr);
}
