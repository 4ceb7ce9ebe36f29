/*
 * Runs the tween helpers for repeated and delayed calls, stepped values, frame waits, movers,
 * spins and curves. Tests start a helper, step the engine by quarter-second frames and check what
 * the callbacks counted or where the objects stand. The fixture puts its own variable in place of
 * the wall clock: Play moves it along with the frames, PauseApp moves it alone, and one test runs
 * frames while it stands still. That tells helpers bound to game time from those bound to the
 * clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "framework/LeanTweenExt.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// A quarter is exact in binary, so sums of frames meet whole seconds without rounding error and a
// test can stop exactly one frame before an event.
constexpr float kDt = 0.25f;

class LeanTweenExtTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LeanTweenExt::SetWallClock([this] { return wallClock; });
    }
    void TearDown() override {
        // The clock lambda captures this fixture, so it has to be taken out before the fixture is
        // destroyed.
        LeanTweenExt::SetWallClock(nullptr);
        EngineTest::TearDown();
    }
    // Game time and the wall clock advance together, as they do while the app is in front.
    void Play(float seconds) {
        // The margin keeps a rounding error from adding a frame: Play(0.75f) runs exactly three.
        for (float t = 0; t < seconds - 1e-4f; t += kDt) {
            playedSeconds += kDt;
            // Set before the frame, so callbacks inside it read the time at its end. The clock
            // holds whole seconds: after 5.75 s of play it has moved on by 5, plus any pause.
            wallClock = 1000 + static_cast<int64_t>(playedSeconds) + pausedSeconds;
            Engine::Frame(kDt);
        }
    }
    void PauseApp(int seconds) {
        // Play computes the clock afresh from its totals, so the pause has to be remembered here
        // or the next frame would undo it. No frame runs, which leaves game time where it was.
        pausedSeconds += seconds;
        wallClock += seconds;
    }

    int64_t wallClock = 1000;
    float playedSeconds = 0;
    int pausedSeconds = 0;
};

}  // namespace

TEST_F(LeanTweenExtTest, RepeatCallRunsAtOnceThenEveryIntervalUntilItSaysStop) {
    GameObject* owner = GameObject::Create("owner");
    int calls = 0;
    // The last argument asks for a first call inside RepeatCall itself, before any frame has run.
    int id = LeanTweenExt::RepeatCall(
        owner, 100, [&] { return ++calls < 3; }, true);
    EXPECT_EQ(calls, 1);
    // One frame short of the 100 s interval.
    Play(99.75f);
    EXPECT_EQ(calls, 1);
    Play(0.25f);
    EXPECT_EQ(calls, 2);
    Play(100);
    EXPECT_EQ(calls, 3);  // said stop
    EXPECT_FALSE(Tween::isTweening(id));
    Play(300);
    EXPECT_EQ(calls, 3);
}

TEST_F(LeanTweenExtTest, RepeatCallRefillsItsCountInsteadOfRunningOut) {
    int calls = 0;
    int id = LeanTweenExt::RepeatCall(
        nullptr, 1, [&] { return ++calls > 0; }, false);
    ASSERT_NE(Tween::descr(id), nullptr);
    // With a single repeat left the tween would end at the next call, so five calls can only come
    // from the count being filled up again.
    Tween::descr(id)->setRepeat(1);  // as if two billion calls had gone by
    Play(5);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(Tween::isTweening(id));
}

TEST_F(LeanTweenExtTest, RepeatCallStopsWithItsObjectOrAtTheFirstCall) {
    GameObject* owner = GameObject::Create("owner");
    int calls = 0;
    LeanTweenExt::RepeatCall(
        owner, 1, [&] { return ++calls > 0; }, false);
    Play(2);
    // The callback still answers true, so only the loss of its owner can end the repetition after
    // two calls.
    Destroy(owner);
    Play(5);
    EXPECT_EQ(calls, 2);

    int refused = 0;
    // The immediate call answers false, so nothing is left running and the interval never brings a
    // second call.
    int id = LeanTweenExt::RepeatCall(
        nullptr, 1, [&] { return ++refused < 0; }, true);
    EXPECT_GE(id, 0);  // the id is still returned
    EXPECT_FALSE(Tween::isTweening(id));
    Play(3);
    EXPECT_EQ(refused, 1);
}

TEST_F(LeanTweenExtTest, RepeatCallCountFormCallsTheCountInAll) {
    // The immediate call is part of the count: 3 with firstCall is one at once and two after
    // intervals, while 3 without it is three after intervals.
    struct Case {
        int count;
        bool firstCall;
        int expected;
    };
    for (Case c : {Case{3, true, 3}, Case{3, false, 3}, Case{1, true, 1}, Case{1, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.count) + (c.firstCall ? " first" : ""));
        int calls = 0;
        LeanTweenExt::RepeatCall(
            nullptr, 1, c.count, [&] { ++calls; }, c.firstCall);
        // Ten seconds leave room for more calls than the cases expect, so a surplus call would
        // show.
        Play(10);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(LeanTweenExtTest, SteppedValueReportsFirstEachStepAndTheEnd) {
    std::vector<float> reports;
    bool done = false;
    LeanTweenExt::Value(
        0, 30, 30, 1, [&](float v) { reports.push_back(v); }, [&] { done = true; });
    Play(29.75f);
    EXPECT_FALSE(done);
    Play(0.25f);
    EXPECT_TRUE(done);
    ASSERT_FALSE(reports.empty());
    // The value climbs 0.25 a frame, so a first report below 1 shows that reporting doesn't wait
    // for a full step.
    EXPECT_LT(reports.front(), 1.0f);
    EXPECT_NEAR(reports.back(), 30.0f, 1e-4f);
    // A first report and 30 steps make 31, with one either way for how the final report falls.
    EXPECT_NEAR(static_cast<float>(reports.size()), 31.0f, 1.0f);
    // The last gap is left out, because the end value is reported even when less than a step has
    // passed since the report before it.
    for (size_t i = 1; i + 1 < reports.size(); ++i) EXPECT_GE(reports[i] - reports[i - 1], 1.0f - 1e-4f);
}

TEST_F(LeanTweenExtTest, SteppedValueWithoutReportsIsATimer) {
    int done = 0;
    // With no report callback the completion still comes once, at 30 s.
    LeanTweenExt::Value(0, 30, 30, 1, nullptr, [&] { ++done; });
    Play(29.75f);
    EXPECT_EQ(done, 0);
    Play(5);
    EXPECT_EQ(done, 1);
}

TEST_F(LeanTweenExtTest, SteppedValueWithoutTimeReportsTheEndAtOnce) {
    std::vector<float> reports;
    // With no duration the start value 2 is never reported, only the end value 5.
    LeanTweenExt::Value(
        2, 5, 0, 1, [&](float v) { reports.push_back(v); }, nullptr);
    Play(1);
    EXPECT_EQ(reports, std::vector<float>{5.0f});
}

TEST_F(LeanTweenExtTest, SteppedValueV3StaysOnTheLineAndHandlesNoTime) {
    std::vector<Vector3> points;
    LeanTweenExt::ValueV3(
        {0, 0, 0}, {2, 10, -4}, 1, 0.25f, [&](Vector3 p) { points.push_back(p); }, nullptr);
    Play(1);
    ASSERT_GE(points.size(), 4u);
    // All three components must share one fraction of the way. Halfway, for example, y is 5, x is
    // 1 and z is -2.
    for (Vector3 p : points) {
        EXPECT_NEAR(p.x, p.y * 0.2f, 1e-4f);
        EXPECT_NEAR(p.z, p.y * -0.4f, 1e-4f);
    }
    EXPECT_NEAR(points.back().y, 10, 1e-4f);

    points.clear();
    // Equal ends and zero time invite a division of zero by zero, so the single point is also
    // checked for being finite.
    LeanTweenExt::ValueV3(
        {1, 1, 1}, {1, 1, 1}, 0, 0.25f, [&](Vector3 p) { points.push_back(p); }, nullptr);
    Play(1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].isFinite());
    EXPECT_EQ(points[0], Vector3(1, 1, 1));
}

TEST_F(LeanTweenExtTest, ShortDelayedCallFollowsGameTime) {
    int calls = 0;
    LeanTweenExt::delayedCall(nullptr, 10, [&] { ++calls; });
    // At half speed 10 s of game time take 20 s of frames. The wall clock runs at full rate
    // meanwhile, so a call bound to it would come after 10.
    Time::SetTimeScale(0.5f);
    Play(19.5f);
    EXPECT_EQ(calls, 0);
    Play(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(LeanTweenExtTest, LongDelayedCallFollowsTheWallClockThroughAPause) {
    int calls = 0;
    // One second more than the delay in the test before, and the call now goes by the wall clock.
    LeanTweenExt::delayedCall(nullptr, 11, [&] { ++calls; });
    Play(5);
    // The clock is now 65 s on, well past the delay of 11, but no tick has run to notice it. The
    // ticks fall on whole seconds of game time, so the next comes at 6 s: 5.75 is too early.
    PauseApp(60);
    EXPECT_EQ(calls, 0);
    Play(0.75f);
    EXPECT_EQ(calls, 0);  // waits for the next one-second tick
    Play(0.25f);
    EXPECT_EQ(calls, 1);
    Play(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(LeanTweenExtTest, LongDelayedCallStillFiresWhenGameTimeRunsAhead) {
    int calls = 0;
    GameObject* owner = GameObject::Create("owner");
    LeanTweenExt::delayedCall(owner, 12.5f, [&] { ++calls; });
    for (int i = 0; i < 100; ++i) Engine::Frame(kDt);  // 25 s of ticks while the wall clock stands still
    EXPECT_EQ(calls, 0);
    // The clock counts whole seconds, and 12 of them are enough for a delay of 12.5. Four frames
    // then make up the one-second tick that looks at it.
    wallClock += 12;
    Engine::RunFrames(4, kDt);
    EXPECT_EQ(calls, 1);
}

namespace {

// Requests a frame-wait call from Update and notes where the callback lands.
class FrameProbe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    int frames = 1;
    // Limits the probe to one request, so "update" appears once and the later entries show only
    // where the callback falls between LateUpdates.
    bool asked = false;
    void Update() override {
        if (asked) return;
        asked = true;
        log->push_back("update");
        LeanTweenExt::WaitForFrameCall(frames, [this] { log->push_back("call"); });
    }
    void LateUpdate() override { log->push_back("late"); }
};

}  // namespace

TEST_F(LeanTweenExtTest, FrameWaitCallsLandAtTheEndOfTheRightFrame) {
    struct Case {
        int frames;
        std::vector<std::string> expected;
    };
    // Two frames run, so each case has two "late" entries. With 0 the call comes before LateUpdate
    // of the asking frame. With 2 it follows the second "late", which places it after LateUpdate
    // and not at the start of a next frame.
    const Case cases[] = {
        {0, {"update", "call", "late", "late"}},
        {1, {"update", "late", "call", "late"}},
        {2, {"update", "late", "late", "call"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // The probe of the previous case points to a log that has gone out of scope, so it must be
        // gone before frames run again.
        Engine::Shutdown();
        std::vector<std::string> log;
        auto* probe = GameObject::Create("probe")->AddComponent<FrameProbe>();
        probe->log = &log;
        probe->frames = c.frames;
        Engine::RunFrames(2, kDt);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(LeanTweenExtTest, CancelledFrameWaitCallNeverRuns) {
    bool called = false;
    int64_t id = LeanTweenExt::WaitForFrameCall(2, [&] { called = true; });
    // -1 means that nothing was scheduled, as the calls without a callback below show.
    ASSERT_NE(id, -1);
    Engine::RunFrames(1, kDt);
    LeanTweenExt::CancelWaitForNextFrameCall(id);
    Engine::RunFrames(3, kDt);
    EXPECT_FALSE(called);
    EXPECT_EQ(LeanTweenExt::WaitForNextFrameCall(nullptr), -1);
    EXPECT_EQ(LeanTweenExt::LoopCall(nullptr, 1, nullptr, true), -1);
}

TEST_F(LeanTweenExtTest, MoversReachTheirDestinationOrStopWhenItGoes) {
    GameObject* chaser = GameObject::Create("chaser");
    GameObject* goal = GameObject::Create("goal");
    goal->transform()->SetPosition({10, 0, 0});
    int arrived = 0;
    LeanTweenExt::MoveToTrans(chaser, goal->transform(), 0.5f, [&] { ++arrived; });
    // Twelve frames leave 10 / 4096, about 0.0024, which is inside the tolerance.
    Play(3);  // halves the gap each frame
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(chaser->transform()->position().x, 10, 0.01f);
    EXPECT_FALSE(Tween::isTweening(chaser));

    GameObject* runner = GameObject::Create("runner");
    // Here the last number is a speed: 4 units in the first second, so the runner is still under
    // way when the goal is destroyed.
    LeanTweenExt::MoveToTransform(runner, goal->transform(), 4);
    Play(1);
    EXPECT_NEAR(runner->transform()->position().x, 4, 1e-4f);
    GameObject* other = GameObject::Create("other");
    // At a tenth of the gap per frame this one can't arrive in the single frame played, so its
    // callback can only come from losing the destination.
    LeanTweenExt::MoveToTrans(other, goal->transform(), 0.1f, [&] { ++arrived; });
    DestroyImmediate(goal);
    Play(0.25f);
    EXPECT_EQ(arrived, 2);  // the destination went away
    EXPECT_FALSE(Tween::isTweening(runner));
}

TEST_F(LeanTweenExtTest, TransPosRotScaleLandsExactlyOnTheDestination) {
    GameObject* mover = GameObject::Create("mover");
    GameObject* parent = GameObject::Create("parent");
    // The goal's local scale stays 1 while its world scale is 2, so the mover must follow the
    // world scale: 1.5 at half time, 2 at the end.
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* goal = GameObject::Create("goal", parent->transform());
    goal->transform()->SetPosition({4, 2, 0});
    goal->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    LeanTweenExt::TransPosRotScale(mover->transform(), goal->transform(), 1);
    Play(0.5f);
    EXPECT_NEAR(mover->transform()->position().x, 2, 1e-4f);
    EXPECT_NEAR(mover->transform()->localScale().x, 1.5f, 1e-4f);
    Play(0.5f);
    EXPECT_EQ(mover->transform()->position(), goal->transform()->position());
    EXPECT_EQ(mover->transform()->localScale(), goal->transform()->lossyScale());
    EXPECT_NEAR(Quaternion::Angle(mover->transform()->rotation(), goal->transform()->rotation()), 0, 0.01f);
}

TEST_F(LeanTweenExtTest, SpinsAndDirectionalMovesFollowFrameTime) {
    GameObject* spinner = GameObject::Create("spinner");
    LeanTweenExt::AlwaysRotateY(spinner, 90);
    GameObject* walker = GameObject::Create("walker");
    walker->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // its forward is world +x
    // The direction is in the walker's own space and its length doesn't count: speed 2 gives 2
    // units in a second, not 10, and 1.5 s give 3.
    LeanTweenExt::MoveWithDir(walker, {0, 0, 5}, 2, 1.5f);
    Play(1);
    EXPECT_NEAR(Quaternion::Angle(spinner->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.05f);
    EXPECT_NEAR(walker->transform()->position().x, 2, 1e-4f);
    Play(2);
    EXPECT_NEAR(walker->transform()->position().x, 3, 1e-4f);  // stopped after 1.5 s
    EXPECT_TRUE(Tween::isTweening(spinner));
}

TEST_F(LeanTweenExtTest, CurvesEndOnTheTargetFacingAlongTheWay) {
    GameObject* ball = GameObject::Create("ball");
    int done = 0;
    // Without an object to move the call is refused with -1.
    EXPECT_EQ(LeanTweenExt::MoveWithThreeBezier(nullptr, {}, 1, 1, nullptr), -1);
    // The straight distance is 5, so speed 5 takes one second.
    LeanTweenExt::MoveWithThreeBezier(ball, {4, 0, 3}, 5, 1, [&] { ++done; });
    Play(0.25f);
    EXPECT_GT(ball->transform()->position().y, 0);  // lifted off the straight line
    Play(1);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR((ball->transform()->position() - Vector3(4, 0, 3)).magnitude(), 0, 1e-4f);

    GameObject* other = GameObject::Create("other");
    // Distance 10 at speed 10 takes a second, so half a second is the middle of the curve. A
    // quadratic between two ends at height 0 reaches half its control point's height there, so 2.5
    // means a control point at 5.
    LeanTweenExt::MoveWithBezier(other, {0, 0, 10}, 10, 0.5f, [&] { ++done; });
    Play(0.5f);
    EXPECT_NEAR(other->transform()->position().y, 2.5f, 1e-3f);  // the quadratic's top
    Play(0.75f);
    EXPECT_EQ(done, 2);
    EXPECT_LT(other->transform()->forward().y, 0);  // coming down at the end

    LeanTweenExt::MoveWithcurve(ball, {0, 0, 0}, 5, 1, [&] { ++done; });
    Play(10);
    EXPECT_EQ(done, 3);
    EXPECT_NEAR(ball->transform()->position().magnitude(), 0, 1e-4f);
}
