/*
 * Checks which thread runs the items handed to FrameWorker, and when the follow-up runs. Start
 * hands a number of items to a worker thread, Finish does here whatever the worker has not taken
 * and then runs the follow-up, and in-place mode does it all inside Start. The tests force the
 * timing with atomic flags rather than sleeps: an item spins until the other thread has reached a
 * known point. Items capture locals by reference, so Finish has to come before those go out of
 * scope.
 */
#include "engine/core/FrameWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// The worker's state is static and shared by all tests in the process, so it is reset on both
// sides of each one, and in-place mode is switched off again.
class FrameWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { FrameWorker::Reset(); }
    void TearDown() override {
        FrameWorker::SetInPlace(false);
        FrameWorker::Reset();
    }

    // Hands off work still running when Finish comes, whatever the timing: the worker's first item
    // waits for the second, which only Finish does. Says where the first ran.
    static std::thread::id Unfinished() {
        const std::thread::id here = std::this_thread::get_id();
        std::thread::id ranOn;
        std::atomic<bool> taken{false}, secondDone{false};
        FrameWorker::Start(
            "test", 2,
            [&](size_t i) {
                if (i == 1) {
                    secondDone = true;
                    return;
                }
                // Written before the flag is set and read only after the flag is seen, so the
                // plain thread id needs no lock.
                ranOn = std::this_thread::get_id();
                taken = true;
                // When run in place, both items run on this one thread, and waiting for the second
                // here would never end.
                if (ranOn != here)
                    while (!secondDone) std::this_thread::yield();
            },
            nullptr);
        // In place it ran already; handed off, the worker has it once it is taken.
        while (!taken) std::this_thread::yield();
        // Runs the second item on this thread, which lets the worker out of the first. It must
        // return before the captured locals go away.
        FrameWorker::Finish();
        return ranOn;
    }
};

TEST_F(FrameWorkerTest, EveryItemIsDoneOnceAndTheFollowUpRunsHereAtFinish) {
    const std::thread::id here = std::this_thread::get_id();
    constexpr size_t kItems = 1000;
    std::vector<int> times(kItems);  // each item writes only its own
    std::vector<std::string> order;
    std::thread::id followedOn;
    FrameWorker::Start(
        "test", kItems, [&](size_t i) { ++times[i]; },
        [&] {
            followedOn = std::this_thread::get_id();
            order.push_back("then");
        });
    EXPECT_TRUE(order.empty()) << "the follow-up waits for Finish";
    FrameWorker::Finish();
    // Counting the entries equal to 1 catches an item that was skipped as well as one that ran
    // twice.
    EXPECT_EQ(std::count(times.begin(), times.end(), 1), static_cast<long>(kItems));
    EXPECT_EQ(followedOn, here);
    FrameWorker::Finish();
    EXPECT_EQ(order, std::vector<std::string>{"then"}) << "a second Finish has nothing left to do";
}

TEST_F(FrameWorkerTest, TheWorkerTakesItemsWhenGivenTime) {
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> ran{false};
    FrameWorker::Start(
        "test", 1,
        [&](size_t) {
            ranOn = std::this_thread::get_id();
            ran = true;
        },
        nullptr);
    while (!ran) std::this_thread::yield();  // only the worker can do it before anyone asks
    FrameWorker::Finish();
    EXPECT_NE(ranOn, here);
}

TEST_F(FrameWorkerTest, FinishDoesWhatTheBusyWorkerHasNotTaken) {
    // The worker sits in the first item until this thread has done all the others.
    const std::thread::id here = std::this_thread::get_id();
    constexpr size_t kItems = 50;
    // The first item waits for this to reach 49, so the worker cannot take a second item before
    // all the others are done.
    std::atomic<size_t> doneHere{0};
    std::atomic<bool> firstTaken{false};
    std::vector<std::thread::id> ranOn(kItems);
    FrameWorker::Start(
        "test", kItems,
        [&](size_t i) {
            ranOn[i] = std::this_thread::get_id();
            if (i == 0) {
                firstTaken = true;
                while (doneHere < kItems - 1) std::this_thread::yield();
            } else {
                ++doneHere;
            }
        },
        nullptr);
    while (!firstTaken) std::this_thread::yield();
    // Called only once the worker holds item 0; any earlier, this thread might take that item
    // itself and wait for its own work.
    FrameWorker::Finish();
    EXPECT_NE(ranOn[0], here);
    for (size_t i = 1; i < kItems; ++i) EXPECT_EQ(ranOn[i], here) << i;
}

TEST_F(FrameWorkerTest, NewWorkFinishesTheOldFirstInOrder) {
    std::vector<int> done;  // only this thread writes it: the follow-ups
    // Nothing calls Finish between the starts, so each Start has to complete the one before it,
    // follow-up included. Only the last is left for the Finish below.
    for (int i = 0; i < 50; ++i)
        FrameWorker::Start(
            "test", 3, [](size_t) {}, [&done, i] { done.push_back(i); });
    FrameWorker::Finish();
    ASSERT_EQ(done.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(done[i], i);
}

TEST_F(FrameWorkerTest, InPlaceWorkIsDoneBeforeStartReturns) {
    std::vector<std::string> order;
    FrameWorker::Start(
        "test", 1, [&](size_t) { order.push_back("handed off"); }, [&] { order.push_back("its follow-up"); });
    FrameWorker::SetInPlace(true);  // finishes what was handed off
    EXPECT_EQ(order, (std::vector<std::string>{"handed off", "its follow-up"}));
    const std::thread::id here = std::this_thread::get_id();
    // A plain set with no lock, which works only because in-place items all run on this thread.
    std::set<std::thread::id> ranOn;
    FrameWorker::Start(
        "test", 20, [&](size_t) { ranOn.insert(std::this_thread::get_id()); }, [&] { order.push_back("in place"); });
    EXPECT_EQ(ranOn, std::set<std::thread::id>{here});
    EXPECT_EQ(order.back(), "in place");
}

// Walks through the whole cycle: a run of unfinished handoffs, then a fixed number of starts in
// place, then one trial on the worker. That trial is unfinished too, and a single one is enough to
// go back in place, without counting up again from zero.
TEST_F(FrameWorkerTest, WorkFoundUnfinishedAgainAndAgainRunsInPlaceForAWhileThenIsHandedOffAgain) {
    const std::thread::id here = std::this_thread::get_id();
    for (int i = 0; i < FrameWorker::UnfinishedBeforeInPlace; ++i) EXPECT_NE(Unfinished(), here) << i;
    // Stops at the first mismatch, since the trial checked below is only due after exactly this
    // many starts in place.
    for (int i = 0; i < FrameWorker::InPlaceStarts; ++i) ASSERT_EQ(Unfinished(), here) << i;
    EXPECT_NE(Unfinished(), here) << "tried on the worker again";
    EXPECT_EQ(Unfinished(), here) << "still unfinished: in place again";
    FrameWorker::Reset();
    EXPECT_NE(Unfinished(), here) << "a reset forgets";
}

}  // namespace
