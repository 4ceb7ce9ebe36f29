/*
 * Checks when a coroutine resumes after each kind of wait, and when it must not resume at all.
 * Record notes the frame number before and after a single wait, so a log of one entry means still
 * waiting and two means resumed. The tests start it on a component and then drive the engine by
 * hand, by frames or by seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {};

// The log is held by pointer across the wait, so it must outlive the coroutine.
Coroutine Record(std::vector<int>* log, YieldInstruction wait) {
    log->push_back(Time::frameCount());
    co_yield wait;
    log->push_back(Time::frameCount());
}

class CoroutineTest : public EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

}  // namespace

TEST_F(CoroutineTest, FirstStepRunsInsideStartAndNextFrameWaitsOneFrame) {
    std::vector<int> log;
    Engine::Frame(0.016f);
    host->StartCoroutine(Record(&log, {}));
    ASSERT_EQ(log, std::vector<int>{1});
    Engine::Frame(0.016f);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(CoroutineTest, WaitForSecondsFollowsScaledTime) {
    std::vector<int> log;
    host->StartCoroutine(Record(&log, WaitForSeconds(1.0f)));
    // At half speed, 1.5 s of running is 0.75 s of scaled time, short of the wait; 0.6 s more
    // brings it to 1.05 s.
    Time::SetTimeScale(0.5f);
    Engine::RunSeconds(1.5f);
    EXPECT_EQ(log.size(), 1u);
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CoroutineTest, EndOfFrameResumesInTheSameFrame) {
    std::vector<int> log;
    // Starting from Update puts the first entry inside a running frame, whose end is still to
    // come, so both entries must carry the number 1.
    struct Starter : Component {
        std::vector<int>* log;
        bool done = false;
        void Update() override {
            if (!done) StartCoroutine(Record(log, WaitForEndOfFrame()));
            done = true;
        }
    };
    auto* starter = GameObject::Create("s")->AddComponent<Starter>();
    starter->log = &log;
    Engine::Frame(0.016f);
    EXPECT_EQ(log, (std::vector<int>{1, 1}));
}

TEST_F(CoroutineTest, AsyncOperationResumesOnceDone) {
    std::vector<int> log;
    auto op = std::make_shared<AsyncOperation>();
    host->StartCoroutine(Record(&log, WaitForAsync(op)));
    Engine::RunFrames(3);
    EXPECT_EQ(log.size(), 1u);
    op->Complete();
    Engine::RunFrames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CoroutineTest, StopsWithItsObjectAndOnStop) {
    std::vector<int> a, b;
    host->StartCoroutine(Record(&a, WaitForSeconds(0.1f)));
    CoroutineHandle h = host->StartCoroutine(Record(&b, WaitForSeconds(0.1f)));
    // The first step already ran inside StartCoroutine, so the stopped coroutine keeps one entry
    // while its sibling on the same host goes on to two.
    host->StopCoroutine(h);
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 1u);

    std::vector<int> c;
    host->StartCoroutine(Record(&c, WaitForSeconds(0.1f)));
    Destroy(host->gameObject());
    Engine::RunSeconds(0.2f);
    EXPECT_EQ(c.size(), 1u);
}
