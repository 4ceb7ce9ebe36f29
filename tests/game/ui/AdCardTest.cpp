// The advertisement card a person sees in the window: a countdown, then a close that reports the
// outcome of what they chose.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GTextField.h"
#include "ui/ScriptClicks.h"
#include "ui/windows/AdCardWindow.h"

using engine::Engine;
using sdk::AdOutcome;

namespace {

class AdCardTest : public UITest {
protected:
    // Asks for a Completed outcome every time, so a Skipped in the list comes from the card and
    // not from the request.
    void Show(float seconds) {
        presenter.Present({sdk::AdFormat::RewardedVideo, "reward_ball", seconds, AdOutcome::Completed},
                          [this](AdOutcome o) { outcomes.push_back(o); });
    }
    // Looked up anew on each call because the window closes and opens during a test. It is null
    // when no card is open, and Text does not check for that.
    AdCardWindow* card() { return dynamic_cast<AdCardWindow*>(manager()->GetWindow(AdCardWindow::WindowName)); }
    std::string Text(const char* name) { return card()->contentPane()->GetChild(name)->text(); }
    void Close() {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The frames after
        // the click let the window finish closing.
        ASSERT_TRUE(ScriptClicks::Click("AdCardWindow/closeBtn"));
        Engine::RunFrames(3);
    }
    AdCardPresenter presenter;
    std::vector<AdOutcome> outcomes;
};

}  // namespace

TEST_F(AdCardTest, ClosedAfterTheCountdownTheAdCountsAsWatchedAndBeforeItAsSkipped) {
    Show(2);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->parent(), manager()->GetLayerRoot(UILayer::God));
    EXPECT_EQ(Text("countdownTxt"), "2");
    EXPECT_EQ(Text("placementTxt"), "reward_ball");
    EXPECT_EQ(card()->contentPane()->GetChild("closeBtn")->text(), "SKIP");
    Close();
    EXPECT_EQ(outcomes, (std::vector<AdOutcome>{AdOutcome::Skipped}));
    EXPECT_FALSE(manager()->IsWindowOpen(AdCardWindow::WindowName));

    // The game may be paused behind the card: the countdown follows real time.
    engine::Time::SetTimeScale(0);
    Show(1);
    // Just past the one-second countdown, with the time scale still at 0.
    Engine::RunSeconds(1.2f);
    EXPECT_EQ(Text("countdownTxt"), "Reward earned");
    EXPECT_EQ(card()->contentPane()->GetChild("closeBtn")->text(), "CLOSE");
    Close();
    EXPECT_EQ(outcomes.back(), AdOutcome::Completed);
    EXPECT_EQ(outcomes.size(), 2u);
    // The time scale is engine-wide, so it is put back before the test ends.
    engine::Time::SetTimeScale(1);
}

TEST_F(AdCardTest, ANewAdOverAnOpenCardEndsTheFirstAsSkippedSoEveryAdEndsOnce) {
    Show(5);
    Show(5);
    // The first ad is reported as soon as the second is presented, with no frame in between. The
    // later close must add one entry for the second ad and none for the first.
    EXPECT_EQ(outcomes, (std::vector<AdOutcome>{AdOutcome::Skipped}));
    Engine::RunSeconds(5.2f);
    Close();
    EXPECT_EQ(outcomes, (std::vector<AdOutcome>{AdOutcome::Skipped, AdOutcome::Completed}));
}
