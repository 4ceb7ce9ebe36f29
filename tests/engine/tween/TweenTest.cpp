/*
 * Drives tweens through whole engine frames of fixed length and checks what they did to objects,
 * captured variables and the log. A test starts its tweens through the static Tween calls, chains
 * options onto the returned descriptor, steps time with Frames and then compares values worked out
 * by hand from the number of frames. Ids stand for tweens once the chain has ended, and the later
 * tests check what becomes of an id, a slot or a callback when its tween is cancelled, refused or
 * replaced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Frames of an exact binary fraction keep the expected times free of rounding.
constexpr float kDt = 0.125f;

// Eight frames make one second, so a frame count divided by eight is the elapsed time in seconds
// at time scale 1.
void Frames(int n) {
    Engine::RunFrames(n, kDt);
}

class TweenTest : public EngineTest {};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TweenTest, ValueReportsEachFrameThenCompletesOnceAfterTheFinalValue) {
    std::vector<float> seen;
    // Holds the number of updates seen when the completion ran, which checks the order as well as
    // the fact; -1 means it has not run.
    int completedAfter = -1;
    int id = Tween::value(nullptr, 10.0f, 20.0f, 0.5f)
                 .setOnUpdate([&](float v) { seen.push_back(v); })
                 .setOnComplete([&] { completedAfter = static_cast<int>(seen.size()); })
                 .id();
    EXPECT_TRUE(Tween::isTweening(id));
    // The tween needs four frames, each adding 10 * 0.25 = 2.5. The two extra frames would show a
    // further update or a second completion.
    Frames(6);
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 15.0f, 17.5f, 20.0f}));
    EXPECT_EQ(completedAfter, 4);
    EXPECT_FALSE(Tween::isTweening(id));
    EXPECT_EQ(Tween::descr(id), nullptr);
}

TEST_F(TweenTest, TransformTweensFollowTheirEase) {
    GameObject* go = GameObject::Create("mover");
    go->transform()->SetPosition({2, 0, 0});
    Tween::move(go, {6, 0, 0}, 1.0f).setEase(Ease::InQuad);
    Tween::scale(go, {3, 3, 3}, 1.0f);
    Tween::rotateAround(go, Vector3::up(), 360.0f, 1.0f);
    Frames(4);  // half way
    // InQuad squares the progress, so half way gives 0.5 * 0.5 = 0.25 of the distance of 4: x is
    // 3. The scale has no ease set and is linear, from 1 to 2.
    ExpectNear(go->transform()->position(), {2 + 4 * 0.25f, 0, 0});
    ExpectNear(go->transform()->localScale(), {2, 2, 2});
    EXPECT_NEAR(Quaternion::Angle(go->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0, 0.1f);
    Frames(4);
    ExpectNear(go->transform()->position(), {6, 0, 0});
    // A full turn ends where it began, so the half-way check of 180 degrees above is what proves
    // that the object turned at all.
    EXPECT_NEAR(Quaternion::Angle(go->transform()->rotation(), Quaternion::identity()), 0, 0.1f);
    EXPECT_FALSE(Tween::isTweening(go));
}

TEST_F(TweenTest, DelayedStartTakesTheStartValueWhenItStarts) {
    GameObject* go = GameObject::Create("late");
    Tween::moveLocal(go, {0, 10, 0}, 0.5f).setDelay(0.5f);
    Frames(2);
    // Written during the delay, after the tween was created: a start value captured at creation
    // would be 0 and overwrite this.
    go->transform()->SetLocalPosition({0, 6, 0});  // moved by someone else while waiting
    Frames(2);
    ExpectNear(go->transform()->localPosition(), {0, 6, 0});
    // Three of the four frames of the move: 6 + (10 - 6) * 0.75 = 9. Starting from 0 would give
    // 7.5.
    Frames(3);
    ExpectNear(go->transform()->localPosition(), {0, 9, 0});
}

TEST_F(TweenTest, RotateTakesTheShortWayRound) {
    GameObject* go = GameObject::Create("turn");
    go->transform()->SetEulerAngles({0, 350, 0});
    Tween::rotate(go, {0, 10, 0}, 1.0f);
    // From 350 to 10 degrees is 20 degrees through 360, so half way faces 0. The long way round
    // would be at 180 here.
    Frames(4);
    EXPECT_NEAR(Quaternion::Angle(go->transform()->rotation(), Quaternion::Euler(0, 0, 0)), 0, 0.1f);
}

TEST_F(TweenTest, BezierPathEndsOnItsLastPointAndPassesTheCurve) {
    GameObject* go = GameObject::Create("path");
    Vector3 p0{0, 0, 0}, p1{0, 4, 0}, p2{4, 4, 0}, p3{4, 0, 0};
    // Seven points make two cubic segments which share the point p3: the first runs from p0 to p3,
    // the second from p3 to the last point.
    Tween::move(go, BezierPath({p0, p1, p2, p3, {4, -4, 0}, {8, -4, 0}, {8, 0, 0}}), 1.0f).setOrientToPath();
    Frames(2);  // a quarter of the way: the middle of the first segment
    ExpectNear(go->transform()->position(), CubicBezier(p0, p1, p2, p3, 0.5f));
    Frames(6);
    ExpectNear(go->transform()->position(), {8, 0, 0});
    // Facing along the last step, which climbs back up towards the end point.
    EXPECT_GT(go->transform()->forward().y, 0.5f);
}

TEST_F(TweenTest, DelayedCallRepeatCounts) {
    struct Case {
        int repeat;
        int callsAfterFiveSeconds;
    };
    // Zero and one both mean a single call, a larger number is the total of calls, and -1 repeats
    // without end. The 40 frames below are five seconds, hence five calls for -1.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{-1, 5}}) {
        SCOPED_TRACE(c.repeat);
        // Clears the engine between cases, since a callback refers to the calls variable of its
        // own loop pass and must not outlive it.
        Engine::Shutdown();
        int calls = 0;
        Tween::delayedCall(1.0f, [&] { ++calls; }).setRepeat(c.repeat);
        // Seven frames are 0.875 s, just short of the delay; the eighth reaches exactly 1 s.
        Frames(7);
        EXPECT_EQ(calls, 0);
        Frames(1);
        EXPECT_EQ(calls, 1);
        Frames(32);
        EXPECT_EQ(calls, c.callsAfterFiveSeconds);
    }
}

TEST_F(TweenTest, RepeatsLeftCanBeReadAndRefilledFromTheCallback) {
    std::vector<int> left;
    int id = -1;
    // The callback captures id by reference and reads it when it runs, by which time the chain has
    // returned and assigned it.
    id = Tween::delayedCall(0.25f,
                            [&] {
                                TweenDescr* d = Tween::descr(id);
                                // The count includes the run in progress, so a tween set to 2
                                // reads 2 in its first call and 1 in its last.
                                left.push_back(d->repeatsLeft());
                                // Three runs counting this one: two more to come.
                                if (left.size() < 6 && d->repeatsLeft() <= 1) d->setRepeat(3);
                            })
             .setRepeat(2)
             .id();
    Frames(40);
    // After reading 1 the callback sets 3, the current run uses up one of them and the next call
    // reads 2. This happens after the second and fourth calls; at the sixth the list is full,
    // nothing is refilled and the tween ends.
    EXPECT_EQ(left, (std::vector<int>{2, 1, 2, 1, 2, 1}));
    EXPECT_FALSE(Tween::isTweening(id));
}

TEST_F(TweenTest, CancelEndsATweenWithOrWithoutItsCompletion) {
    GameObject* go = GameObject::Create("c");
    // The completions add 1, 10 and 100, so the sum tells which of them ran.
    int completed = 0;
    int a = Tween::value(nullptr, 0.0f, 1.0f, 1.0f).setOnComplete([&] { ++completed; }).id();
    int b = Tween::value(nullptr, 0.0f, 1.0f, 1.0f).setOnComplete([&] { completed += 10; }).id();
    Tween::move(go, {1, 1, 1}, 1.0f).setOnComplete([&] { completed += 100; });
    Tween::scale(go, {2, 2, 2}, 1.0f);
    Frames(1);
    Tween::cancel(a);
    // The second argument asks for the completion to run, and it does so within this call, not in
    // a later frame.
    Tween::cancel(b, true);
    // Ends both tweens of the object, the move and the scale, without their completions.
    Tween::cancel(go);
    EXPECT_EQ(completed, 10);
    EXPECT_EQ(Tween::tweensRunning(), 0);
    Frames(10);
    EXPECT_EQ(completed, 10);
    Tween::cancel(a);  // an ended id is ignored
}

TEST_F(TweenTest, AStaleIdNeverReachesTheTweenThatReusedItsSlot) {
    // With a single slot the second tween has to take the place of the first, so the ids must
    // differ by more than the slot.
    Tween::init(1);
    int first = Tween::value(nullptr, 0.0f, 1.0f, 0.125f).id();
    Frames(1);
    int second = Tween::value(nullptr, 0.0f, 1.0f, 1.0f).id();
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // The old id must have no effect, although its slot is occupied again.
    Tween::cancel(first);
    EXPECT_TRUE(Tween::isTweening(second));
}

TEST_F(TweenTest, TweensEndSilentlyWithTheirObject) {
    GameObject* go = GameObject::Create("doomed");
    int calls = 0;
    Tween::delayedCall(go, 0.5f, [&] { ++calls; });
    Tween::value(go, 0.0f, 1.0f, 2.0f).setOnUpdate([&](float) { ++calls; }).setOnComplete([&] { ++calls; });
    Destroy(go);
    // One frame is 0.125 s, too early for the 0.5 s call, so the single count comes from the first
    // update of the value.
    Frames(1);  // the object is still there during the frame it is destroyed in
    EXPECT_EQ(calls, 1);
    Frames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Tween::tweensRunning(), 0);
}

TEST_F(TweenTest, CallbacksMayEndTheirOwnTweenAndStartOthers) {
    int updates = 0, chained = 0;
    // Declared before the chain because the update callback needs it to cancel its own tween.
    int id = -1;
    id = Tween::value(nullptr, 0.0f, 1.0f, 1.0f)
             .setOnUpdate([&](float) {
                 ++updates;
                 // Cancels the tween whose callback is running, so the system must cope with a
                 // slot that is freed and perhaps refilled before the callback returns.
                 Tween::cancel(id);
                 // Likely lands in the slot just freed.
                 Tween::delayedCall(0.0f, [&] { ++chained; });
             })
             .id();
    Frames(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(chained, 0);  // started during the pass: runs from the next frame
    Frames(1);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, TimeScaleFreezesTweensUnlessTheyIgnoreIt) {
    int scaled = 0, unscaled = 0;
    Tween::delayedCall(0.25f, [&] { ++scaled; });
    Tween::delayedCall(0.25f, [&] { ++unscaled; }).setIgnoreTimeScale();
    Time::SetTimeScale(0);
    // Four frames are 0.5 s of unscaled time, twice what the second call needs, while scaled time
    // stands still.
    Frames(4);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    Time::SetTimeScale(1);
    // Two frames are the full 0.25 s: none of the frozen time was credited to the scaled call.
    Frames(2);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, PauseHoldsATweenWhereItIs) {
    float last = -1;
    int id = Tween::value(nullptr, 0.0f, 1.0f, 1.0f).setOnUpdate([&](float v) { last = v; }).id();
    Frames(2);
    Tween::pause(id);
    // Paused time does not count. Two frames of eight leave the value at 0.25, and the two frames
    // after resuming bring it to 0.5 without a jump.
    Frames(4);
    EXPECT_FLOAT_EQ(last, 0.25f);
    Tween::resume(id);
    Frames(2);
    EXPECT_FLOAT_EQ(last, 0.5f);
}

TEST_F(TweenTest, AFullPoolRefusesWithAnErrorAndKeepsTheLiveTweens) {
    Tween::init(2);
    Tween::value(nullptr, 0.0f, 1.0f, 1.0f);
    Tween::value(nullptr, 0.0f, 1.0f, 1.0f);
    bool called = false;
    // Even a refused tween returns a descriptor that can be chained on, so callers need no check;
    // its id of -1 is how they can tell.
    TweenDescr& refused = Tween::delayedCall(0.0f, [&] { called = true; }).setRepeat(-1);
    EXPECT_EQ(refused.id(), -1);
    EXPECT_TRUE(Log::Contains("tween slots are in use"));
    // Two frames would be enough for a call with no delay, had it been given a slot.
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tween::tweensRunning(), 2);
}

TEST_F(TweenTest, TransformTweenWithoutAnObjectIsRefused) {
    // The same refusal as for a full pool: a usable reference with the id -1, and a log line with
    // the reason.
    EXPECT_EQ(Tween::move(nullptr, {1, 0, 0}, 1.0f).id(), -1);
    EXPECT_TRUE(Log::Contains("needs an object"));
}
