/*
 * Sends events through AnalyticsManager and reads back the two report files they end up in:
 * analytics.jsonl from FireBaseManager and events.jsonl from FacebookManager. The two services
 * start independently, so the tests also cover one running without the other. Each report line is
 * parsed as JSON, stripped of its time and compared as a whole.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "services/AnalyticsEvent.h"
#include "services/AnalyticsManager.h"
#include "services/FacebookManager.h"
#include "services/FireBaseManager.h"
#include "tests/game/services/ServicesFixture.h"

using namespace engine;

namespace {

class AnalyticsTest : public ServicesTest {
protected:
    // Both services running, as after start-up.
    void StartServices(bool dependenciesAvailable = true) {
        // Written before FireBaseManager::Init, which decides from it whether the analytics
        // service can run. The two frames after Init let that decision land before a test logs its
        // first event.
        WriteDataFile("remote_config.json",
                      std::string(R"({"dependenciesAvailable": )") + (dependenciesAvailable ? "true" : "false") + "}");
        FireBaseManager::Init();
        Engine::RunFrames(2);
        GameObject::Create("Facebook")->AddComponent<FacebookManager>();
    }

    // The events of a report without their time stamps.
    std::vector<Json> Events(const std::string& file) {
        std::vector<Json> events;
        // Taken by value because the time is erased from it. The stamp differs from run to run, so
        // only its presence is checked.
        for (Json line : ReadReport(file)) {
            EXPECT_TRUE(line.contains("time"));
            line.erase("time");
            events.push_back(line);
        }
        return events;
    }

    // An event without parameters needs Json::object() here, since the report holds {} and a null
    // would not compare equal.
    static Json Event(const std::string& name, Json params) { return Json{{"event", name}, {"params", params}}; }
};

TEST_F(AnalyticsTest, EveryFormOfAnEventLandsInBothReports) {
    StartServices();
    AnalyticsManager::LogEvent(AnalyticsEvent::MainscreenSetting);
    // Too large for 32 bits, so a report that narrowed the score to int would show a different
    // number.
    AnalyticsManager::LogEvent(AnalyticsEvent::UserData, "Score", int64_t{9000000000});
    AnalyticsManager::LogEvent(AnalyticsEvent::UserData, "UserLevel", 3);
    AnalyticsManager::LogEvent(AnalyticsEvent::Skin + "2", "state", std::string("owned"));
    AnalyticsManager::LogEvent("Ratio", "value", 0.5);

    std::vector<Json> expected = {Event("MainscreenSetting", Json::object()),
                                  Event("UserData", {{"Score", 9000000000}}), Event("UserData", {{"UserLevel", 3}}),
                                  Event("Skin2", {{"state", "owned"}}), Event("Ratio", {{"value", 0.5}})};
    EXPECT_EQ(Events("analytics.jsonl"), expected);
    EXPECT_EQ(Events("events.jsonl"), expected);
}

// An unescaped newline would split an event over two lines, so finding exactly two parsed events
// also proves one line each. In "\xc3\x28" the first byte opens a two-byte sequence that "("
// cannot finish, so only that byte is replaced and "(" stays.
TEST_F(AnalyticsTest, NamesAndParametersAreWrittenEscaped) {
    StartServices();
    const std::string name = "quote\" back\\ new\nline \x01 }{";
    AnalyticsManager::LogEvent(name, "param\"\n", std::string("value\t\"x\""));
    AnalyticsManager::LogEvent("bad\xff", "p", std::string("\xc3\x28"));

    std::vector<Json> events = Events("analytics.jsonl");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], Event(name, {{"param\"\n", "value\t\"x\""}}));
    // Bytes that are not UTF-8 become U+FFFD rather than breaking the line.
    EXPECT_EQ(events[1], Event("bad\xef\xbf\xbd", {{"p", "\xef\xbf\xbd("}}));
    EXPECT_EQ(Events("events.jsonl").size(), 2u);
}

TEST_F(AnalyticsTest, WithoutTheAnalyticsServiceEventsGoOnlyToEventLogging) {
    StartServices(false);
    AnalyticsManager::LogEvent(AnalyticsEvent::SkinAd);
    // The report is not even created, which is why this looks at the file instead of reading an
    // empty list.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.jsonl"));
    EXPECT_EQ(Events("events.jsonl"), (std::vector<Json>{Event("SkinAd", Json::object())}));
}

TEST_F(AnalyticsTest, EventLoggingStartsWithItsComponentAndHearsEachResume) {
    FireBaseManager::Init();
    Engine::RunFrames(2);
    AnalyticsManager::LogEvent(AnalyticsEvent::SkinCancel);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "events.jsonl")) << "dropped before the service starts";

    GameObject::Create("Facebook")->AddComponent<FacebookManager>();
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    AnalyticsManager::LogEvent(AnalyticsEvent::SkinCancel);
    // The event logged before the component existed is missing here but counts among the two in
    // analytics.jsonl. The single activateApp line comes from the resume; adding the component
    // writes none.
    EXPECT_EQ(Events("events.jsonl"),
              (std::vector<Json>{Json{{"activateApp", true}}, Event("SkinCancel", Json::object())}));
    EXPECT_EQ(Events("analytics.jsonl").size(), 2u);
}

}  // namespace
