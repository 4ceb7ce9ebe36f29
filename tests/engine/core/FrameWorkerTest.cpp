#include "engine/core/FrameWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class FrameWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { FrameWorker::Reset(); }
    void TearDown() override {
        FrameWorker::SetInPlace(false);
        FrameWorker::Reset();
    }

    // Hands off work that is still running when Finish comes; says where it ran.
    static std::thread::id WaitedFor() {
        std::thread::id ranOn;
        FrameWorker::Start(
            [&] {
                ranOn = std::this_thread::get_id();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            },
            nullptr);
        FrameWorker::Finish();
        return ranOn;
    }
};

TEST_F(FrameWorkerTest, WorkRunsOffThisThreadAndItsFollowUpOnThisOneAtFinish) {
    const std::thread::id here = std::this_thread::get_id();
    std::atomic<bool> worked{false};
    std::thread::id workedOn, followedOn;
    std::vector<std::string> order;
    FrameWorker::Start(
        [&] {
            workedOn = std::this_thread::get_id();
            worked = true;
        },
        [&] {
            followedOn = std::this_thread::get_id();
            order.push_back("then");
        });
    EXPECT_TRUE(order.empty()) << "the follow-up waits for Finish";
    FrameWorker::Finish();
    EXPECT_TRUE(worked);
    EXPECT_NE(workedOn, here);
    EXPECT_EQ(followedOn, here);
    EXPECT_EQ(order, std::vector<std::string>{"then"});
    FrameWorker::Finish();
    EXPECT_EQ(order.size(), 1u) << "a second Finish has nothing left to do";
}

TEST_F(FrameWorkerTest, NewWorkFinishesTheOldFirstInOrder) {
    std::vector<int> done;  // only this thread writes it: the follow-ups
    for (int i = 0; i < 50; ++i) FrameWorker::Start([] {}, [&done, i] { done.push_back(i); });
    FrameWorker::Finish();
    ASSERT_EQ(done.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(done[i], i);
}

TEST_F(FrameWorkerTest, InPlaceWorkIsDoneBeforeStartReturns) {
    std::vector<std::string> order;
    FrameWorker::Start([&] { order.push_back("handed off"); }, [&] { order.push_back("its follow-up"); });
    FrameWorker::SetInPlace(true);  // finishes what was handed off
    EXPECT_EQ(order, (std::vector<std::string>{"handed off", "its follow-up"}));
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id workedOn;
    FrameWorker::Start([&] { workedOn = std::this_thread::get_id(); }, [&] { order.push_back("in place"); });
    EXPECT_EQ(workedOn, here);
    EXPECT_EQ(order.back(), "in place");
}

TEST_F(FrameWorkerTest, WorkWaitedForAgainAndAgainRunsInPlaceForAWhileThenIsHandedOffAgain) {
    const std::thread::id here = std::this_thread::get_id();
    for (int i = 0; i < FrameWorker::WaitsBeforeInPlace; ++i) EXPECT_NE(WaitedFor(), here) << i;
    for (int i = 0; i < FrameWorker::InPlaceStarts; ++i) ASSERT_EQ(WaitedFor(), here) << i;
    EXPECT_NE(WaitedFor(), here) << "tried on the worker again";
    EXPECT_EQ(WaitedFor(), here) << "still waited for: in place again";
    FrameWorker::Reset();
    EXPECT_NE(WaitedFor(), here) << "a reset forgets the waits";
}

TEST_F(FrameWorkerTest, AWaitNowAndThenKeepsTheWorkOnTheWorker) {
    const std::thread::id here = std::this_thread::get_id();
    for (int round = 0; round < 5; ++round) {
        for (int i = 1; i < FrameWorker::WaitsBeforeInPlace; ++i) EXPECT_NE(WaitedFor(), here);
        std::thread::id ranOn;
        FrameWorker::Start([&] { ranOn = std::this_thread::get_id(); }, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // done before anyone asks
        FrameWorker::Finish();
        EXPECT_NE(ranOn, here);
    }
}

}  // namespace
