/*
 * Runs scripted input, one JSON object per line, through the reader and the player, and checks the
 * parsed events, the log and what a game component sees. ScriptReader::Parse turns text into
 * events in time order and reports bad lines by number. ScriptPlayer plays them as unscaled time
 * reaches them: pointer and key events arrive through Input, focus through the application, and
 * clicks through a handler the test may install. ScriptReader::Line does the reverse of Parse and
 * writes an event back as text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptPlayer.h"
#include "engine/input/ScriptReader.h"
#include "tests/engine/input/InputFixture.h"

using namespace engine;

namespace {

// Notes what the game would see in each frame's Update.
class Observer : public Component {
public:
    // Borrowed from the test and written through without a check, so it must be set before the
    // first frame runs.
    std::vector<std::string>* seen;
    void Update() override {
        const std::string at = " @" + std::to_string(Time::frameCount());
        if (Input::GetMouseButtonDown(0))
            seen->push_back("down " + std::to_string(static_cast<int>(Input::mousePosition().x)) + at);
        // The count is checked first because asking for a touch that does not exist writes an
        // error line to the log.
        if (Input::touchCount() && Input::GetTouch(0).phase == TouchPhase::Moved)
            seen->push_back("move " + std::to_string(static_cast<int>(Input::GetTouch(0).position.x)) + at);
        if (Input::GetMouseButtonUp(0)) seen->push_back("up" + at);
        if (Input::GetKeyDown(KeyCode::Escape)) seen->push_back("escape" + at);
    }
    void OnApplicationFocus(bool focus) override { seen->push_back(std::string("focus ") + (focus ? "on" : "off")); }
};

class ScriptTest : public InputTest {
protected:
    // The click handler is static and may hold references to a test's local variables, so it is
    // cleared before the engine is torn down.
    void TearDown() override {
        ScriptPlayer::SetClickHandler(nullptr);
        InputTest::TearDown();
    }
};

}  // namespace

TEST_F(ScriptTest, EveryBadLineIsReportedWithItsNumberAndTheRestPlay) {
    struct Case {
        std::string line;
        std::string problem;  // empty: the line is good
    };
    // The position in this list decides the line number: entry i is script line i + 1, and the
    // blank entry counts as a line too. 1e400 is too large for a double and is refused as bad
    // JSON. Adding or moving an entry shifts the line expected for the click below.
    const std::vector<Case> cases = {
        {R"({"at": 0.5, "do": "down", "x": 540, "y": 300})", ""},
        {R"({"at": 0.5, "do": "down", "x": 540)", "not JSON"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"do": "up", "x": 1, "y": 2})", "\"at\" must be a number"},
        {R"({"at": -1, "do": "quit"})", "\"at\" must be a number"},
        {R"({"at": "soon", "do": "quit"})", "\"at\" must be a number"},
        {R"({"at": 1, "do": "jump"})", "unknown \"do\": \"jump\""},
        {R"({"at": 1, "do": "move", "x": 1})", "\"move\" needs numbers"},
        {R"({"at": 1, "do": "key", "key": "Hyper"})", "\"key\" needs a key name"},
        {R"({"at": 1, "do": "focus", "value": "no"})", "\"focus\" needs \"value\""},
        {R"({"at": 1, "do": "click"})", "\"click\" needs a \"path\""},
        {"   ", ""},
        {R"({"at": 1e400, "do": "quit"})", "not JSON"},
        {R"({"at": 0.25, "do": "click", "path": "MainWindow/randomBtn"})", ""},
        {R"({"at": 2, "do": "quit"})", ""},
    };
    std::string text;
    for (const Case& c : cases) text += c.line + "\n";
    auto events = ScriptReader::Parse(text);

    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].problem.empty()) continue;
        EXPECT_TRUE(Log::Contains("script line " + std::to_string(i + 1) + ": " + cases[i].problem))
            << "line " << i + 1;
    }
    // Four entries have no problem, but the blank one makes no event, which leaves three. Sorted
    // by time they are the click at 0.25, the press at 0.5 and the quit at 2, although the press
    // was written first.
    ASSERT_EQ(events.size(), 3u);
    // In time order, with their lines.
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Click);
    EXPECT_EQ(events[0].line, 14);
    EXPECT_EQ(events[1].position, Vector2(540, 300));
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Quit);
}

TEST_F(ScriptTest, EventsPlayWhenUnscaledTimeReachesThemEvenWithTheGameStopped) {
    std::vector<std::string> seen;
    GameObject::Create("observer")->AddComponent<Observer>()->seen = &seen;
    Time::SetTimeScale(0);  // after a game over the game's clock stands still; the script's does not
    ScriptPlayer::Load(
        "{\"at\": 0.05, \"do\": \"down\", \"x\": 100, \"y\": 900}\n"
        "{\"at\": 0.1, \"do\": \"move\", \"x\": 300, \"y\": 900}\n"
        "{\"at\": 0.15, \"do\": \"up\", \"x\": 300, \"y\": 900}\n"
        "{\"at\": 0.2, \"do\": \"key\", \"key\": \"Escape\"}\n"
        "{\"at\": 0.3, \"do\": \"focus\", \"value\": false}\n"
        "{\"at\": 0.5, \"do\": \"quit\"}\n");
    // The quit event ends the run early: a whole second is asked for, but unscaled time stops near
    // 0.5.
    Engine::RunSeconds(1);
    // 1/60 s frames: 0.05 s is frame 3, 0.1 s frame 6, 0.15 s frame 9, 0.2 s frame 12.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 100 @3", "move 300 @6", "up @9", "escape @12", "focus off"}));
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_NEAR(Time::unscaledTime(), 0.5f, 0.02f);
    EXPECT_TRUE(Engine::System<ScriptPlayer>().finished());
}

TEST_F(ScriptTest, ClicksGoToTheUIHookOrAreLoggedAndIgnored) {
    ScriptPlayer::Load(
        "{\"at\": 0, \"do\": \"click\", \"path\": \"MainWindow/randomBtn\"}\n"
        "{\"at\": 0.1, \"do\": \"click\", \"path\": \"MainWindow/randomBtn\"}\n"
        "{\"at\": 0.2, \"do\": \"click\", \"path\": \"MainWindow/nothing\"}\n");
    // The click at time 0 falls due while no handler is set. It is logged and dropped, not kept
    // for later, so the handler installed below hears only of the other two.
    Engine::RunFrames(1);
    EXPECT_TRUE(Log::Contains("script line 1: no UI to click \"MainWindow/randomBtn\"; ignored"));
    std::vector<std::string> clicked;
    ScriptPlayer::SetClickHandler([&](const std::string& path) {
        clicked.push_back(path);
        return path == "MainWindow/randomBtn";
    });
    Engine::RunSeconds(0.3f);
    EXPECT_EQ(clicked, (std::vector<std::string>{"MainWindow/randomBtn", "MainWindow/nothing"}));
    EXPECT_TRUE(Log::Contains("script line 3: no UI element \"MainWindow/nothing\""));
}

TEST_F(ScriptTest, AScriptFileIsReadOrItsAbsenceReported) {
    EXPECT_FALSE(ScriptPlayer::LoadFile(dataDir / "missing.jsonl"));
    EXPECT_TRUE(Log::Contains("script: cannot read"));

    std::filesystem::create_directories(dataDir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadFile opens it. One bad line does not fail the load; the good line still plays in
    // the first frame.
    std::ofstream(dataDir / "drop.jsonl") << "{\"at\": 0, \"do\": \"down\", \"x\": 5, \"y\": 5}\nnot json\n";
    ASSERT_TRUE(ScriptPlayer::LoadFile(dataDir / "drop.jsonl"));
    EXPECT_TRUE(Log::Contains("script line 2: not JSON"));
    Engine::RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// Recordings write events as lines that read back as the same events; a recording's own lines
// (header, frame times, end) are not events and are skipped without a complaint.
TEST_F(ScriptTest, RecordedLinesReadBackAsTheSameEvents) {
    auto events = ScriptReader::Parse(
        "{\"do\":\"record\",\"seed\":3}\n"
        "{\"at\":0.25,\"frame\":16,\"do\":\"down\",\"x\":10.5,\"y\":20,\"finger\":7}\n"
        "{\"at\":0.5,\"frame\":31,\"do\":\"up\",\"x\":1,\"y\":2,\"button\":2}\n"
        "{\"do\":\"frames\",\"frame\":1,\"dt\":0.0166666675,\"n\":30}\n"
        "{\"at\":0.75,\"do\":\"keydown\",\"key\":\"Escape\"}\n"
        "{\"at\":0.8,\"do\":\"keyup\",\"key\":\"Escape\"}\n"
        "{\"at\":1,\"do\":\"focus\",\"value\":false}\n"
        "{\"at\":1,\"do\":\"click\",\"path\":\"MainWindow/randomBtn\"}\n"
        "{\"do\":\"end\",\"frame\":90,\"hash\":\"00\"}\n"
        "{\"at\":1,\"do\":\"up\",\"x\":1,\"y\":2,\"button\":3}\n"
        "{\"at\":1,\"frame\":-4,\"do\":\"quit\"}\n");
    EXPECT_TRUE(Log::Contains("script line 10: \"button\" must be 0, 1 or 2"));
    EXPECT_TRUE(Log::Contains("script line 11: \"frame\" must be a whole number, 0 or more"));
    EXPECT_EQ(Log::ErrorCount(), 2u);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].finger, 7);
    EXPECT_EQ(events[0].frame, 16);
    EXPECT_EQ(events[1].button, 2);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::KeyDown);
    // Comparing the written lines covers every field that Line puts out. The time and x are also
    // compared as numbers, because a value rounded in writing could give the same text twice and
    // still differ from the event it came from.
    for (const ScriptEvent& e : events) {
        auto back = ScriptReader::Parse(ScriptReader::Line(e));
        ASSERT_EQ(back.size(), 1u) << ScriptReader::Line(e);
        EXPECT_EQ(ScriptReader::Line(back[0]), ScriptReader::Line(e));
        EXPECT_EQ(back[0].at, e.at);
        EXPECT_EQ(back[0].position.x, e.position.x);
    }
}
