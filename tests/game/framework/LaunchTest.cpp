/*
 * Sends focus and quit notifications through the application and checks how the Launch component
 * passes them on. Probes and a log listener write into one vector, so the component's own log line
 * and the registered callbacks can be compared as a single sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/Launch.h"
#include "tests/engine/EngineFixture.h"

using engine::Application;
using engine::Log;

namespace {

// Several probes can share one log, with the tag telling them apart: "a+" is focus gained by a.
// The vector isn't owned and must outlive any notification.
struct FocusProbe {
    std::vector<std::string>* log;
    std::string tag;
    void OnFocus(bool focus) { log->push_back(tag + (focus ? "+" : "-")); }
};

class LaunchTest : public EngineTest {
protected:
    Launch* launch = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        launch = engine::GameObject::Create("Launch")->AddComponent<Launch>();
    }
};

}  // namespace

TEST_F(LaunchTest, FocusReachesEveryListenerAfterTheDefaultOne) {
    std::vector<std::string> log;
    FocusProbe a{&log, "a"}, b{&log, "b"};
    launch->RegisterApplicationFocusAct(Launch::FlagAction::Bind<&FocusProbe::OnFocus>(&a));
    launch->RegisterApplicationFocusAct(Launch::FlagAction::Bind<&FocusProbe::OnFocus>(&b));
    // Other log lines are filtered out so that they can't upset the expected sequence.
    int logId = Log::AddListener([&](engine::LogLevel, std::string_view line) {
        if (line.rfind("app focus:", 0) == 0) log.emplace_back(line);
    });
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    Log::RemoveListener(logId);
    EXPECT_EQ(log, (std::vector<std::string>{"app focus:False", "a-", "b-", "app focus:True", "a+", "b+"}));
}

TEST_F(LaunchTest, RegisteringTwiceAndRemovingOnceLeavesOne) {
    std::vector<std::string> log;
    FocusProbe a{&log, "a"};
    auto act = Launch::FlagAction::Bind<&FocusProbe::OnFocus>(&a);
    launch->RegisterApplicationFocusAct(act);
    // Equal delegates aren't merged: two registrations less one removal leave one call.
    launch->RegisterApplicationFocusAct(act);
    launch->UnRegisterApplicationFocusAct(act);
    Application::NotifyFocus(false);
    EXPECT_EQ(log, std::vector<std::string>{"a-"});
    Application::NotifyQuit();
    EXPECT_TRUE(Log::Contains("app exit!"));
}
