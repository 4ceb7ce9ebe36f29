/*
 * Checks three services through their public calls: event dispatch, id generation and timed
 * coroutine tasks. The event tests bind listeners that append a tag to a shared log, so the log's
 * contents show who was called and in what order. The task tests start coroutines or delayed
 * calls, advance the engine by frames or seconds, and then read counters. Counters and logs live
 * on the test's stack and are passed by address, so they must outlive the dispatch or frames that
 * write to them.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "boot/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/CoroutineManager.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/IdAssginer.h"
#include "tests/engine/EngineFixture.h"

using engine::Coroutine;
using engine::Engine;
using engine::Log;

namespace {

struct Listener {
    std::vector<int>* log;
    int tag;
    void OnEvent(int evtId, const EventParam&) { log->push_back(tag); }
};

class EventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetGameManagers();
    }
    // Looks the singleton up on each call instead of keeping a pointer, so it follows whichever
    // instance is current.
    EventDispatcher& bus() { return *EventDispatcher::Singleton(); }
};

}  // namespace

TEST_F(EventsTest, SameTargetAndMethodIsOneListener) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    bus().AddListener(EventID::LevelChange, EventAction::Bind<&Listener::OnEvent>(&a));
    // A listener is identified by target and method together. This repeat is only logged, while b
    // below has the same method but another target and counts separately, so the dispatch gives 1,
    // 2.
    bus().AddListener(EventID::LevelChange, EventAction::Bind<&Listener::OnEvent>(&a));
    EXPECT_TRUE(Log::Contains("多次添加事件:106"));
    bus().AddListener(EventID::LevelChange, EventAction::Bind<&Listener::OnEvent>(&b));
    bus().DispatchEvent(EventID::LevelChange);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    // The freshly bound action equals the stored one, and one removal is enough although a was
    // added twice.
    bus().RemoveListener(EventID::LevelChange, EventAction::Bind<&Listener::OnEvent>(&a));
    bus().DispatchEvent(EventID::LevelChange);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 2}));
}

TEST_F(EventsTest, ChangesDuringDispatchApplyFromTheNextOneButOnceListenersJoinNow) {
    std::vector<int> log;
    Listener once{&log, 9};
    struct SelfRemover {
        std::vector<int>* log;
        Listener* once;
        void OnEvent(int evtId, const EventParam&) {
            log->push_back(1);
            // The listener removes itself while the dispatcher is still walking the list; `after`,
            // next in line, must not be skipped because of it.
            EventDispatcher::Singleton()->RemoveListener(evtId, EventAction::Bind<&SelfRemover::OnEvent>(this));
            EventDispatcher::Singleton()->AddListenerOnce(evtId, EventAction::Bind<&Listener::OnEvent>(once));
        }
    } remover{&log, &once};
    Listener after{&log, 2};
    bus().AddListener(EventID::LevelUp, EventAction::Bind<&SelfRemover::OnEvent>(&remover));
    bus().AddListener(EventID::LevelUp, EventAction::Bind<&Listener::OnEvent>(&after));
    bus().DispatchEvent(EventID::LevelUp);
    // The remover logs 1, `after` logs 2, and the once-listener added midway still runs in this
    // dispatch, last. The second dispatch adds only 2, since the other two are gone.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 9}));
    bus().DispatchEvent(EventID::LevelUp);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 9, 2}));
}

TEST(IdAssginerTest, KindInTopByteAndACounterPerKind) {
    IdAssginer::Reset();
    int64_t task = IdAssginer::getId(IdAssginer::IdType::CoroutineId);
    int64_t task2 = IdAssginer::getId(IdAssginer::IdType::CoroutineId);
    int64_t sound = IdAssginer::getId(IdAssginer::IdType::Audio);
    // The cast to unsigned makes the shift fill with zeros. The mask keeps the low 56 bits, where
    // each kind counts from 100 after Reset, so the first audio id also ends in 100.
    EXPECT_EQ(static_cast<uint64_t>(task) >> 56, 1u);
    EXPECT_EQ(task & 0xFFFFFFFFFFFFFF, 100);
    EXPECT_EQ(task2 & 0xFFFFFFFFFFFFFF, 101);
    EXPECT_EQ(static_cast<uint64_t>(sound) >> 56, 5u);
    EXPECT_EQ(sound & 0xFFFFFFFFFFFFFF, 100);

    std::vector<std::thread> threads;
    // Sized before the threads start, so no element moves; each thread writes only its own vector
    // and needs no lock.
    std::vector<std::vector<int64_t>> got(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) got[t].push_back(IdAssginer::getId(IdAssginer::IdType::PropsId));
        });
    for (auto& th : threads) th.join();
    std::set<int64_t> unique;
    for (auto& v : got) unique.insert(v.begin(), v.end());
    EXPECT_EQ(unique.size(), 4000u);
}

namespace {

class TasksTest : public EngineTest {
protected:
    CoroutineManager* tasks() { return CoroutineManager::Singleton(); }
};

Coroutine WaitThenMark(float seconds, int* marks) {
    co_yield engine::WaitForSeconds(seconds);
    ++*marks;
}

}  // namespace

TEST_F(TasksTest, DelayedCallAtMinusOneRunsNowAtZeroOnALaterFrame) {
    int now = 0, later = 0;
    tasks()->DelayedCall(-1, [&] { ++now; });
    EXPECT_EQ(now, 1);
    tasks()->DelayedCall(0, [&] { ++later; });
    EXPECT_EQ(later, 0);
    Engine::RunFrames(1);
    EXPECT_EQ(later, 1);
    Engine::RunFrames(5);
    // Neither call repeats: each counter stays at 1 through five more frames.
    EXPECT_EQ(now + later, 2);
}

TEST_F(TasksTest, PauseHoldsTheTaskAndResumeContinuesWithoutANewWait) {
    int marks = 0;
    int64_t id = tasks()->AddCoroutine(WaitThenMark(2, &marks));
    tasks()->PauseCoroutine(id);
    // Five seconds outlast the two-second wait, so only the pause holds the task back. After
    // resuming, one frame is enough to finish it and drop its id.
    Engine::RunSeconds(5);
    EXPECT_EQ(marks, 0);
    tasks()->ResumeCoroutine(id);
    Engine::RunFrames(1);
    EXPECT_EQ(marks, 1);
    EXPECT_FALSE(tasks()->HasTask(id));
}

TEST_F(TasksTest, RemovedTaskNeverRunsAndItsIdIsGone) {
    int marks = 0;
    int64_t id = tasks()->AddCoroutine(WaitThenMark(0.1f, &marks));
    tasks()->RemoveCoroutine(id);
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(marks, 0);
    tasks()->PauseCoroutine(id);
    EXPECT_TRUE(Log::Contains("coroutine: " + std::to_string(id) + " is not exist!"));
}

TEST_F(TasksTest, InactiveHolderStartsNothing) {
    tasks()->gameObject()->SetActive(false);
    int marks = 0;
    // A delay of -1 would normally run the call at once. With the holder inactive nothing runs,
    // and the returned -1 stands in place of a task id.
    EXPECT_EQ(tasks()->DelayedCall(-1, [&] { ++marks; }), -1);
    EXPECT_EQ(marks, 0);
}
