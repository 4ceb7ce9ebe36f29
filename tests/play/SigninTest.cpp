// The daily gift over the real play scene, headless, with the game's clock set by the test: the
// main interface offers it on a new day, a claim through a click credits the day's coins (doubled
// by a video) and closes the window, and a clock set back offers nothing and takes nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "PlayFixture.h"
#include "engine/gui/GButton.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/TimeStamp.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/WindowMessages.h"
#include "ui/windows/SigninWindow.h"

using engine::Engine;
using namespace std::chrono;

namespace {

// Noon plus six hours: a whole day on either side stays clear of the stamp's turn at 12:00 UTC.
const system_clock::time_point kToday = sys_days{year{2026} / 6 / 1} + hours{18};

// Counts reports whose payload is the bool true; a false or a payload of another type adds
// nothing.
struct CoinReports {
    int count = 0;
    // The type is tested first because std::get throws when the variant holds something else; the
    // bool result then adds 0 or 1.
    void On(int, const EventParam& p) { count += std::holds_alternative<bool>(p) && std::get<bool>(p); }
};

class SigninTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        SetDay(0);
    }
    void TearDown() override {
        // The clock is static and outlives the fixture, so it is taken back here, or a later test
        // would inherit this one's day.
        TimeStamp::SetClock(nullptr);
        PlayTest::TearDown();
    }
    static void SetDay(int days) {
        // The time is captured by value because the clock runs long after this call returns. It
        // starts at the chosen day and moves on with the engine's unscaled seconds: SetDay(-1)
        // followed by 5 s of frames reads 31 May, 18:00:05.
        const system_clock::time_point at = kToday + days * hours{24};
        TimeStamp::SetClock([at] {
            return at + duration_cast<system_clock::duration>(duration<double>(engine::Time::unscaledTime()));
        });
    }
    // A new process on `day`, past the first chain break: the interface looks for a gift 5 s on.
    void PlayOnDay(int day) {
        // The old engine goes down before the new process begins, and the day is set before
        // StartGame so that whatever the start reads from the clock already belongs to it.
        Engine::Shutdown();
        FreshProcess();
        SetDay(day);
        StartGame();
        UIManager::Singleton()->SendWindowMessage("MainWindow", MainWindowMsg::Play, true);
        Run(5.5f);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The three frames let
    // the click take effect before the caller looks.
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    // Null when no such window is found, which is how the tests recognise a closed gift; looked up
    // anew at each call.
    static SigninWindow* gift() {
        return dynamic_cast<SigninWindow*>(UIManager::Singleton()->GetWindow(SigninWindow::WindowName));
    }
    // Needs an open window: neither gift() nor the item is checked for null, so callers assert
    // gift() first.
    static std::string Used(int day) {
        auto* item =
            dynamic_cast<engine::gui::GComponent*>(gift()->contentPane()->GetChild("item_" + std::to_string(day)));
        return item->GetController("used")->selectedPage();
    }
    static int64_t Coins() { return GameData::Singleton()->GetStatisticCount(EventID::TotalCoinCount); }
};

}  // namespace

TEST_F(SigninTest, DayOneIsClaimedAndTheNextDayBringsDayTwoDoubled) {
    PlayOnDay(0);
    ASSERT_NE(gift(), nullptr) << "a first start is a new day";
    EXPECT_EQ(gift()->parent(), UIManager::Singleton()->GetLayerRoot(UILayer::HUD));
    for (int day = 1; day <= 6; ++day) {
        EXPECT_EQ(Used(day), "no");
        EXPECT_EQ(gift()->contentPane()->GetChildByPath("item_" + std::to_string(day) + "/jbCount")->text(),
                  std::to_string(50 * day));
    }
    const int64_t coins = Coins();
    CoinReports reports;
    EventAction listener = EventAction::Bind<&CoinReports::On>(&reports);
    // Added after the opening balance is read and before the claim, so the count covers this claim
    // alone.
    EventDispatcher::Singleton()->AddListener(EventID::TotalCoinCount, listener);
    Click("SigninWindow/rewardCom/claimBtn");
    EXPECT_EQ(Used(1), "yes");
    EXPECT_EQ(Used(2), "no");
    EXPECT_EQ(GameData::Singleton()->signinDayCount, 1);
    Click("SigninWindow/rewardCom/claimDoubleBtn");  // a second claim gives nothing
    // Long enough for the last coin, yet short of the 3.5 s at which the window closes; the half
    // second further down crosses that mark.
    Run(3.1f);
    EXPECT_EQ(Coins(), coins + 50) << "ten coins of 5";
    EXPECT_EQ(reports.count, 1) << "the counter hears of it once, with the last coin";
    // The listener points at a local object, so it must leave the dispatcher before the test ends.
    EventDispatcher::Singleton()->RemoveListener(EventID::TotalCoinCount, listener);
    EXPECT_NE(gift(), nullptr);
    Run(0.5f);
    EXPECT_EQ(gift(), nullptr) << "closed 3.5 s after the claim";

    PlayOnDay(0);
    EXPECT_EQ(gift(), nullptr) << "the same day offers nothing more";
    EXPECT_EQ(Coins(), coins + 50) << "the claim was kept";

    PlayOnDay(1);
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(Used(1), "yes");
    Click("SigninWindow/rewardCom/claimDoubleBtn");
    Run(3.2f);  // the stand-in's video
    EXPECT_EQ(Used(2), "yes");
    Run(3.5f);
    // Day two is worth 2 * 50 = 100, doubled to 200, on top of the 50 from day one.
    EXPECT_EQ(Coins(), coins + 50 + 200);
    EXPECT_EQ(GameData::Singleton()->signinDayCount, 2);
    EXPECT_EQ(gift(), nullptr);
}

TEST_F(SigninTest, AClockSetBackOffersNoGiftAndTakesNoneAway) {
    PlayOnDay(0);
    ASSERT_NE(gift(), nullptr);
    Click("SigninWindow/rewardCom/claimBtn");
    Run(4);
    const int64_t coins = Coins();

    // The start on the earlier day must leave the stored claim alone, or the later start on day 1
    // would lose its gift or show the first one as unused.
    PlayOnDay(-1);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(GameData::Singleton()->signinDayCount, 1);

    PlayOnDay(1);
    ASSERT_NE(gift(), nullptr) << "the next day's gift is still there";
    EXPECT_EQ(Used(1), "yes");
    EXPECT_EQ(Used(2), "no");
}

TEST_F(SigninTest, AfterTheSixthGiftNoneIsOffered) {
    PlayOnDay(0);
    ASSERT_NE(gift(), nullptr);
    // Five claims are faked on the open window, so refresh() is needed to show them; the click
    // then takes the sixth gift, 6 * 50 = 300.
    GameData::Singleton()->signinDayCount = 5;
    gift()->refresh();
    const int64_t coins = Coins();
    Click("SigninWindow/rewardCom/claimBtn");
    for (int day = 1; day <= 6; ++day) EXPECT_EQ(Used(day), "yes");
    Run(4);
    EXPECT_EQ(Coins(), coins + 300);
    PlayOnDay(1);
    EXPECT_EQ(gift(), nullptr);
}

TEST_F(SigninTest, TheCloseButtonLeavesTheGiftForAnotherDay) {
    PlayOnDay(0);
    ASSERT_NE(gift(), nullptr);
    const int64_t coins = Coins();
    Click("SigninWindow/rewardCom/closeBtn");
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(GameData::Singleton()->signinDayCount, 0);
}

// The count is damaged between the start and the Play message, which PlayOnDay would send in one
// go, so the window already opens on -3. The count is expected to stay -3, not to be repaired.
TEST_F(SigninTest, ADamagedGiftCountHandsOutNothing) {
    StartGame();
    GameData::Singleton()->signinDayCount = -3;
    UIManager::Singleton()->SendWindowMessage("MainWindow", MainWindowMsg::Play, true);
    Run(5.5f);
    ASSERT_NE(gift(), nullptr);
    const int64_t coins = Coins();
    Click("SigninWindow/rewardCom/claimBtn");
    EXPECT_EQ(gift(), nullptr) << "nothing to claim: the window goes";
    Run(4);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(GameData::Singleton()->signinDayCount, -3);
    EXPECT_TRUE(engine::Log::Contains("no gift is left"));
}
