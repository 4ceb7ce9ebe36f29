// The frame loop calls only components with code for a phase, and in the order a walk over every
// object would: objects by creation, then each object's components as they were added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Ticker : public Component {
public:
    std::string tag = "t";
    void Start() override { calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { calls.push_back(tag + ".Update"); }
};

class Quiet : public Component {};
class HiddenUpdate : public Component {
    void Update() override {}
};
class Toucher : public Component {
public:
    void OnTriggerStay(Collider*) override {}
};
class FromToucher : public Toucher {};
class LateOnly : public Component {
public:
    void LateUpdate() override {}
};

static_assert(Component::HooksOf<Quiet>() == 0);
static_assert(Component::HooksOf<Ticker>() == (Component::kFixedUpdate | Component::kUpdate));
static_assert(Component::HooksOf<HiddenUpdate>() == Component::kUpdate, "a private override still counts");
static_assert(Component::HooksOf<FromToucher>() == Component::kTrigger, "an override in a base counts");
static_assert(Component::HooksOf<LateOnly>() == Component::kLateUpdate);

// Leaves the LateUpdate list while it naps; the first of the frame to run queues a call for the
// end of the phase.
class Napper : public Component {
public:
    std::string tag = "n";
    bool napping = false;
    void LateUpdate() override {
        if (napping) return World::LeavePhase(this, kLateUpdate);
        calls.push_back(tag + ".LateUpdate");
        if (!queued) {
            queued = true;
            World::AtLateUpdateEnd([] {
                calls.push_back("end");
                queued = false;
            });
        }
    }
    static inline bool queued = false;
};

// In its LateUpdate, takes `target` out of the phase and puts it back, twice, all in one walk.
class Juggler : public Component {
public:
    Component* target = nullptr;
    bool done = false;
    void LateUpdate() override {
        for (int i = 0; i < 2 && !done; ++i) {
            World::LeavePhase(target, kLateUpdate);
            World::RejoinPhase(target, kLateUpdate);
        }
        done = true;
    }
};

// Adds a ticker in its Start to an object made before it and makes a new object with another.
class Spawner : public Component {
public:
    GameObject* older = nullptr;
    void Start() override {
        calls.push_back("spawner.Start");
        older->AddComponent<Ticker>()->tag = "added";
        GameObject::Create("newer")->AddComponent<Ticker>()->tag = "newer";
    }
};

class PhaseOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
    static std::vector<std::string> Only(const std::string& suffix) {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.ends_with(suffix)) out.push_back(call);
        return out;
    }
};

}  // namespace

TEST_F(PhaseOrderTest, AComponentAddedLaterRunsWithItsObjectNotAfterNewerOnes) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Ticker>()->tag = "a1";
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Ticker>()->tag = "b1";
    a->AddComponent<Quiet>();
    a->AddComponent<Ticker>()->tag = "a2";
    Engine::Frame(0.02f);
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"a1.Update", "a2.Update", "b1.Update"}));
}

// A Start that adds a component further on in the walk starts it in the same pass (in time for
// this frame's fixed step); an object made during the pass waits for the next one, before Update.
TEST_F(PhaseOrderTest, StartsFollowWhatEarlierStartsAdd) {
    GameObject* spawnerObject = GameObject::Create("spawner");
    GameObject* later = GameObject::Create("later");
    spawnerObject->AddComponent<Spawner>()->older = later;
    Engine::Frame(0.02f);  // one fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner.Start", "added.Start", "added.FixedUpdate", "newer.Start",
                                               "added.Update", "newer.Update"}));
}

TEST_F(PhaseOrderTest, DestroyedAndSwitchedOffComponentsAreNotCalledUntilSwitchedOnAgain) {
    GameObject* a = GameObject::Create("a");
    Ticker* gone = a->AddComponent<Ticker>();
    gone->tag = "gone";
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Ticker>()->tag = "off";
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Ticker>()->tag = "kept";
    Engine::Frame(0.02f);
    calls.clear();
    DestroyImmediate(gone);
    b->SetActive(false);
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept.FixedUpdate", "kept.Update"}));
    calls.clear();
    b->SetActive(true);  // back in its old place, before the object made after it
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"off.FixedUpdate", "kept.FixedUpdate", "off.Update", "kept.Update"}));
}

TEST_F(PhaseOrderTest, AComponentMadeByNameKeepsItsHooks) {
    ComponentRegistry::Add<Ticker>("PhaseOrderTicker");
    GameObject* a = GameObject::Create("a");
    auto* ticker = static_cast<Ticker*>(a->AddComponentByName("PhaseOrderTicker"));
    ASSERT_NE(ticker, nullptr);
    ticker->tag = "named";
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"named.Start", "named.FixedUpdate", "named.Update"}));
}

TEST_F(PhaseOrderTest, AComponentThatLeftItsPhaseRejoinsInItsPlaceAndQueuedWorkRunsAfterThePhase) {
    std::vector<Napper*> nappers;
    for (const char* tag : {"a", "b", "c"}) {
        nappers.push_back(GameObject::Create(tag)->AddComponent<Napper>());
        nappers.back()->tag = tag;
    }
    const std::vector<std::string> all = {"a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "end"};
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, all);

    nappers[1]->napping = true;
    Engine::Frame(0.02f);  // leaves
    calls.clear();
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.LateUpdate", "c.LateUpdate", "end"}));

    nappers[1]->napping = false;
    World::RejoinPhase(nappers[1], Component::kLateUpdate);
    World::RejoinPhase(nappers[1], Component::kLateUpdate);  // once only
    calls.clear();
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, all);

    // Outside the phase there is nothing to wait for.
    calls.clear();
    World::AtLateUpdateEnd([] { calls.push_back("now"); });
    EXPECT_EQ(calls, std::vector<std::string>{"now"});
}

TEST_F(PhaseOrderTest, AComponentThatLeavesAndRejoinsWithinOneWalkStaysListedOnce) {
    auto* juggler = GameObject::Create("j")->AddComponent<Juggler>();
    std::vector<Napper*> nappers;
    for (const char* tag : {"a", "b", "c"}) {
        nappers.push_back(GameObject::Create(tag)->AddComponent<Napper>());
        nappers.back()->tag = tag;
    }
    juggler->target = nappers[1];
    const std::vector<std::string> all = {"a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "end"};
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, all);
    calls.clear();
    Engine::Frame(0.02f);
    EXPECT_EQ(calls, all);
}
