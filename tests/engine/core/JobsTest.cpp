// The job pool: every index runs exactly once whatever the count, the pool stops and starts again,
// and work queued for after LateUpdate runs once, in that frame, before the next one begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Jobs.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

TEST(JobsTest, ParallelForCallsEveryIndexExactlyOnce) {
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 64u, 1000u, 4099u}) {
        std::vector<std::atomic<int>> calls(count);
        Jobs::ParallelFor(count, [&](size_t i) { calls[i].fetch_add(1, std::memory_order_relaxed); });
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i].load(), 1) << "index " << i << " of " << count;
    }
}

TEST(JobsTest, WorkersShareTheWorkAndStartAgainAfterShutdown) {
    for (int round = 0; round < 2; ++round) {
        const size_t workers = Jobs::workerCount();
        EXPECT_LE(workers, Jobs::MaxWorkers);
        EXPECT_EQ(workers, std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u) - 1, Jobs::MaxWorkers));
        std::mutex mutex;
        std::set<std::thread::id> threads;
        // Long enough calls that the workers, once woken, join in.
        Jobs::ParallelFor(64, [&](size_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(threads.size() > 1, workers > 0);
        Jobs::Shutdown();
    }
}

// Queues its batch from LateUpdate; the batch counts how often it ran.
int batchRuns = 0;
int lateUpdates = 0;

class Queuer : public Component {
public:
    void LateUpdate() override {
        ++lateUpdates;
        Jobs::AfterLateUpdate(&Batch);
    }
    static void Batch() {
        EXPECT_EQ(lateUpdates, 2) << "after every LateUpdate of the frame";
        ++batchRuns;
    }
};

class JobsFrameTest : public EngineTest {};

TEST_F(JobsFrameTest, ABatchQueuedTwiceInAFrameRunsOnceAfterTheLateUpdates) {
    GameObject::Create("a")->AddComponent<Queuer>();
    GameObject::Create("b")->AddComponent<Queuer>();
    for (int frame = 1; frame <= 3; ++frame) {
        lateUpdates = 0;
        Engine::Frame(1.0f / 60);
        EXPECT_EQ(batchRuns, frame);
    }
}

}  // namespace
