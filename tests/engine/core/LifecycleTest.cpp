/*
 * Drives the engine frame by frame and checks when component hooks run and when objects cease to
 * exist. A probe component appends one "tag.Hook" string per call to a list shared by the whole
 * file, and tests compare it with the sequence they expect. The fixture empties the list before
 * each test; tests empty it again midway to look at one stretch alone. Destruction is checked
 * through Ref handles and the world's object count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Probe : public Component {
public:
    // Set after AddComponent returns, so on an active object Awake and OnEnable are already
    // recorded as "p"; Start waits for the next frame and carries the new tag.
    std::string tag = "p";
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, CallsHooksInEngineOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    calls.clear();
    Engine::Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    calls.clear();
    // The frame run while the object is off must record nothing, and coming back brings OnEnable
    // but no second Start.
    go->SetActive(false);
    Engine::Frame(0.02f);
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    // The child's own switch stays on; the parent alone holds back Awake, which then runs inside
    // SetActive(true), with no frame in between.
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>();
    Engine::Frame(0.02f);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadNull) {
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("child", go->transform());
    Ref<Probe> probe = child->AddComponent<Probe>();
    Ref<GameObject> handle = go;
    Engine::Frame(0.01f);
    calls.clear();
    Destroy(go);
    EXPECT_TRUE(handle);  // still there until the frame ends
    EXPECT_TRUE(go->destroyPending());
    Engine::Frame(0.01f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probe);
    // Destroying the parent takes the child along. No Update is in the list: an object with a
    // pending destroy is not called in the frame that removes it.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(World::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Ref<GameObject> handle = GameObject::Create("a");
    Destroy(handle.get(), 0.5f);
    // 0.4 s is short of the 0.5 s delay and 0.4 + 0.2 = 0.6 s is past it, so neither check hangs
    // on the exact frame.
    Engine::RunSeconds(0.4f);
    EXPECT_TRUE(handle);
    Engine::RunSeconds(0.2f);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, DestroyImmediateInsideUpdateOfAnotherObjectIsSafe) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            if (victim) DestroyImmediate(victim.get());
        }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Probe>();
    // `a` was created first, so its Update destroys `b` while `b`'s probe is still ahead in the
    // same walk. The Ref then reads null, which keeps frames two and three from destroying it
    // again.
    a->AddComponent<Killer>()->victim = b;
    Engine::RunFrames(3);
    EXPECT_EQ(World::ObjectCount(), 1u);
}

TEST_F(LifecycleTest, TimeScaleZeroRunsNoFixedStep) {
    GameObject::Create("a")->AddComponent<Probe>();
    Time::SetTimeScale(0);
    calls.clear();
    Engine::RunFrames(10);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.FixedUpdate"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.Update"), 10);
    // The ten stopped frames must leave no time owed: at 1/60 s each they would add about 0.17 s,
    // or eight steps, to the fifty expected below.
    Time::SetTimeScale(1);
    calls.clear();
    Engine::RunFrames(60);  // one second: fifty 0.02 s steps
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.FixedUpdate"), 50);
}

// The hierarchy's active state follows every switch and every move between parents, down the subtree.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsSwitchesAndParents) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* on = GameObject::Create("on");
    GameObject* child = GameObject::Create("child", on->transform());
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    EXPECT_TRUE(grandchild->activeInHierarchy());

    child->transform()->SetParent(off->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    off->SetActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    // The grandchild's own switch must outlast its ancestor's going off and on; otherwise the last
    // SetActive(true) would wake it.
    grandchild->SetActive(false);
    off->SetActive(false);
    off->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    child->transform()->DetachChildren();
    EXPECT_FALSE(grandchild->activeInHierarchy());
    grandchild->SetActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
}

// Frames that start nothing are skipped cheaply; a component added, or one that was waiting for its
// object to be switched on, or one that ended before its start, leaves that count right.
TEST_F(LifecycleTest, StartRunsOnceForLateAndReactivatedComponents) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Probe>()->tag = "a";
    Engine::Frame(0.02f);
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<Probe>()->tag = "gone";
    DestroyImmediate(gone);
    GameObject* sleeper = GameObject::Create("sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<Probe>()->tag = "s";
    Engine::Frame(0.02f);
    calls.clear();
    sleeper->SetActive(true);
    a->AddComponent<Probe>()->tag = "b";
    Engine::Frame(0.02f);
    std::vector<std::string> starts;
    for (const std::string& call : calls)
        if (call.ends_with(".Start")) starts.push_back(call);
    // `b` starts first although the sleeper was switched on before it was added: starts follow
    // object creation, and `a` is older than the sleeper.
    EXPECT_EQ(starts, (std::vector<std::string>{"b.Start", "s.Start"}));
}
