// The application's pause and resume reach every pause listener of the bootstrap, headless through
// script lines as the window's minimise and restore do.
#include <gtest/gtest.h>

#include <vector>

#include "PlayFixture.h"
#include "engine/core/Application.h"
#include "framework/Launch.h"

namespace {

// Stands in for a listener of the game and keeps the flags it hears in order, so a repeated or
// missing call shows up as a different vector.
struct PauseProbe {
    std::vector<bool> heard;
    void OnPause(bool paused) { heard.push_back(paused); }
};

class ApplicationPauseTest : public PlayTest {};

}  // namespace

TEST_F(ApplicationPauseTest, AScriptedPauseAndResumeReachEveryListener) {
    StartGame();
    ASSERT_NE(Launch::Singleton(), nullptr);
    PauseProbe first, second;
    Launch::Singleton()->RegisterApplicationPauseAct(Launch::FlagAction::Bind<&PauseProbe::OnPause>(&first));
    Launch::Singleton()->RegisterApplicationPauseAct(Launch::FlagAction::Bind<&PauseProbe::OnPause>(&second));
    // The two runs of 0.2 s fall on either side of the resume: after the first only the pause at
    // 0.1 has played, after the second the resume at 0.3 has too.
    Script({R"({"at":0.1,"do":"pause","value":true})", R"({"at":0.3,"do":"pause","value":false})"});
    Run(0.2f);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_EQ(first.heard, std::vector<bool>{true});
    Run(0.2f);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(first.heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.heard, first.heard);
    // Both probes are locals of this test, so they are taken off the list before they go out of
    // scope and their addresses become invalid.
    Launch::Singleton()->UnRegisterApplicationPauseAct(Launch::FlagAction::Bind<&PauseProbe::OnPause>(&first));
    Launch::Singleton()->UnRegisterApplicationPauseAct(Launch::FlagAction::Bind<&PauseProbe::OnPause>(&second));
}
