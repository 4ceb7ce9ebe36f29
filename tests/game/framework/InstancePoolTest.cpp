/*
 * Exercises a pool that parks returned game objects under a string key and hands them out again.
 * The tests push objects, then read counts or pop to see the per-key limit, both kinds of
 * trimming, a full clear and the handling of objects destroyed while parked. Each test has a fresh
 * pool from its fixture, so keys and limits don't carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/InstanceGameObjectCache.h"
#include "tests/engine/EngineFixture.h"

using engine::GameObject;
using engine::Ref;

namespace {
class InstancePoolTest : public EngineTest {
protected:
    InstanceGameObjectCache pool;
};
}  // namespace

TEST_F(InstancePoolTest, LimitsDuplicatesAndKeyCase) {
    pool.SetGameobjectMaxCount("Effect/Hit", 2);
    pool.SetGameobjectMaxCount("Effect/Hit", 9);  // the first limit stays
    Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b"), c = GameObject::Create("c");
    pool.PushItem(a.get(), "Effect/Hit");
    // Keys ignore letter case, so this is a second return of the same object and takes no slot: a
    // fills one, b the other, and c meets the limit of 2.
    pool.PushItem(a.get(), "effect/hit");
    pool.PushItem(b.get(), "effect/hit");
    pool.PushItem(c.get(), "EFFECT/HIT");
    // A refused object is destroyed, not left in the scene. One frame runs before c is checked, so
    // a deferred destruction has taken place.
    engine::Engine::RunFrames(1);
    EXPECT_EQ(pool.GetCurCount("effect/hit"), 2);
    EXPECT_FALSE(c);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->position(), (engine::Vector3{50000, 50000, 50000}));
    GameObject* popped = pool.PopItem("Effect/Hit");
    EXPECT_EQ(popped, b.get());  // the most recently returned
    EXPECT_TRUE(popped->activeSelf());
    EXPECT_EQ(popped->transform()->position(), engine::Vector3::zero());
    EXPECT_EQ(pool.PopItem("never/used"), nullptr);
}

TEST_F(InstancePoolTest, TrimmingRemovesAFifthPlusOne) {
    // Removed is count / 5 + 1 in whole numbers: 12 / 5 + 1 = 3. The + 1 lets even a single object
    // go.
    for (auto [key, count, removed] : {std::tuple{"one", 1, 1}, {"five", 5, 2}, {"twelve", 12, 3}}) {
        for (int i = 0; i < count; ++i) pool.PushItem(GameObject::Create(key), key);
        pool.clearSomeObj();
        EXPECT_EQ(pool.GetCurCount(key), count - removed) << key;
    }
}

TEST_F(InstancePoolTest, HeroTrimActsOnEveryFourthCallAndCleanAllForgetsEverything) {
    pool.PushItem(GameObject::Create("MyHero"), "hero");
    for (int i = 0; i < 3; ++i) pool.clearSomeHeroObj();
    EXPECT_EQ(pool.GetCurCount("hero"), 1);
    pool.clearSomeHeroObj();
    EXPECT_EQ(pool.GetCurCount("hero"), 0);
    // The trimmed hero is destroyed as well as dropped from the pool.
    EXPECT_EQ(engine::World::ObjectCount(), 0u);

    pool.SetGameobjectMaxCount("x", 1);
    pool.PushItem(GameObject::Create("x"), "x");
    pool.cleanAll();
    EXPECT_FALSE(pool.contains("x"));
    // The limit of 1 is forgotten with the objects, and the query falls back to 200.
    EXPECT_EQ(pool.GetGameobjectMaxCount("x"), 200);
}

TEST_F(InstancePoolTest, InstancesDestroyedFromOutsideAreNeverHandedOut) {
    GameObject* a = GameObject::Create("a");
    pool.PushItem(a, "k");
    engine::DestroyImmediate(a);
    EXPECT_EQ(pool.PopItem("k"), nullptr);
}
