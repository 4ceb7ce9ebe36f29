// The messaging panel over the real play scene, headless: offered once, never over the settings or
// the shop, placed at the right edge, closed by its own button; pause and focus reach the service; the stand-in's
// settings file is read with a clear line for every value it cannot use.
#include <gtest/gtest.h>

#include <fstream>

#include "PlayFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/Stage.h"
#include "sdk/messaging/Messaging.h"
#include "sdk/messaging/MessagingSettings.h"
#include "services/BTManager.h"
#include "ui/ScriptClicks.h"

using engine::Engine;
using engine::Log;
using sdk::Messaging;

namespace {

class MessagingTest : public PlayTest {
protected:
    // Three frames run after the click so that windows and the manager can react before the caller
    // checks. A failed assertion here leaves only this helper, and the test itself carries on.
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    static bool Showing() { return Messaging::IsShowing(130); }
    // Null while no manager exists, which is why the first test asserts on it before reading its
    // fields.
    static BTManager* manager() { return BTManager::instance.get(); }
};

}  // namespace

TEST_F(MessagingTest, ThePanelWaitsForTheSettingsToCloseShowsOnceAtTheRightEdgeAndStepsAsideForTheShop) {
    StartGame();
    Run(0.3f);
    Click("MainWindow/settingLoader");
    // Six seconds leave time for the position to load and for attempts at the 3 s interval. Loaded
    // with a count of 0 therefore means that the open settings window alone held the offer back.
    Run(6);
    ASSERT_NE(manager(), nullptr);
    EXPECT_TRUE(manager()->isInnerLoaded);
    EXPECT_EQ(manager()->checkCount, 0) << "no attempt while the settings are open";
    EXPECT_FALSE(Showing());

    Click("SettingWindow/bg/closeBtn");
    EXPECT_EQ(manager()->checkCount, 1) << "the first frame after the settings closed";
    EXPECT_TRUE(Showing());
    EXPECT_TRUE(Log::Contains("[BTManager]show inner:"));
    const engine::gui::GComponent* panel = Messaging::PanelOf(130);
    // The panel's own origin mapped to the stage gives its top left corner. With a width of 195,
    // its right side lies at 1060.
    const engine::Vector2 corner = panel->LocalToGlobal({0, 0});
    EXPECT_NEAR(corner.x, 865, 0.5f);
    EXPECT_NEAR(corner.y, 668, 0.5f);
    EXPECT_NEAR(panel->width(), 195, 0.5f);
    EXPECT_NEAR(panel->height(), 420, 0.5f);

    Click("MainWindow/shopBtn");
    EXPECT_FALSE(Showing()) << "hidden while the shop is open";
    Click("SkinWindow/closeBtn");
    EXPECT_TRUE(Showing());
    // Longer than two of the 3 s intervals, so a repeated offer would have raised the count above
    // 1.
    Run(7);
    EXPECT_EQ(manager()->checkCount, 1) << "shown once, never offered again";

    engine::Application::NotifyPause(true);
    EXPECT_TRUE(Messaging::paused());
    engine::Application::NotifyPause(false);
    EXPECT_TRUE(Messaging::paused()) << "resuming from a pause is not forwarded";
    engine::Application::NotifyFocus(true);
    EXPECT_FALSE(Messaging::paused()) << "gaining focus resumes the service";

    // Its own close button takes it away for the rest of the run.
    const engine::gui::GObject* close = Messaging::PanelOf(130)->GetChild("closeBtn");
    const engine::Vector2 centre = close->LocalToGlobal({close->width() / 2, close->height() / 2});
    // Both touches land on the centre of the button, which makes them a click on it.
    engine::gui::Stage::inst().HandleTouch(0, 0, centre);
    engine::gui::Stage::inst().HandleTouch(0, 3, centre);
    Engine::RunFrames(2);
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(Log::Contains("[BTManager]inner position closed:130"));
    // Closing the settings is what brought the panel up the first time, so the same steps are
    // repeated to show that a closed panel stays away.
    Click("MainWindow/settingLoader");
    Click("SettingWindow/bg/closeBtn");
    EXPECT_FALSE(Showing());
}

TEST_F(MessagingTest, AFailedStartOrAPositionThatNeverLoadsLeavesTheGameAlone) {
    // Written before StartGame so that the service finds it when it starts. Both values of the
    // wrong type get their own log line and neither stops the start, while "fills": false keeps
    // the position from ever loading.
    std::ofstream(dataDir / "messaging.json") << R"({"fills": false, "loadSeconds": "soon", "title": 3})";
    StartGame();
    Run(10);
    EXPECT_TRUE(Log::Contains("\"loadSeconds\" must be a number of seconds from 0 to 600"));
    EXPECT_TRUE(Log::Contains("\"title\" must be a string"));
    // Ten seconds have room for attempts at about 3, 6 and 9 s.
    EXPECT_EQ(manager()->checkCount, 3) << "an attempt every 3 s";
    EXPECT_TRUE(Log::Contains("[BTManager]bt can not play inner, not ready"));
    EXPECT_FALSE(Showing());

    Engine::Shutdown();
    // Also clears the recent log, so the checks below cannot be met by lines from the first half.
    FreshProcess();
    std::ofstream(dataDir / "messaging.json") << R"({"startFails": true, "startError": "offline"})";
    StartGame();
    Run(5);
    EXPECT_TRUE(Log::Contains("[BTManager]bt sdk init failed, error:offline"));
    EXPECT_FALSE(manager()->inited);
    // Five seconds would have allowed one attempt, but none is made when the start has failed.
    EXPECT_EQ(manager()->checkCount, 0);
}

TEST(BTManagerTest, TheNotificationStyleIsTheServicesJson) {
    // Compared as exact text, so the order of the keys matters, and so does writing every number
    // as a quoted string, with sizes keeping their ".0".
    EXPECT_EQ(
        BTManager::NotificationStyle(),
        R"({"titleColor":"-65536","bodyColor":"-116776961","bgColor":"-16711936","titleSize":"20.0","bodySize":"16.0"})");
}
