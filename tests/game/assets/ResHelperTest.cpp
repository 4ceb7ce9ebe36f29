// The one place the game makes scene objects from templates, and its two pools.
#include <gtest/gtest.h>

#include "assets/ResHelper.h"
#include "engine/core/World.h"
#include "tests/game/assets/AssetsFixture.h"

namespace {

class ResHelperTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        RegisterAllComponents();
    }
    // The pools are reached through ResHelper itself and so are shared between tests. They are
    // emptied while the base fixture is still up, so no pooled object carries over.
    void TearDown() override {
        ResHelper::ClearAllCache();
        AssetsTest::TearDown();
    }
};

}  // namespace

TEST_F(ResHelperTest, ObjectsAreNamedAfterTheirPathAndAMissingTemplateIsLogged) {
    engine::GameObject* ball = ResHelper::InstantiateResourcesModel("Model/ballBase");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->name, "Model/ballBase");
    engine::Log::ClearRecent();
    EXPECT_FALSE(ResHelper::InstantiateResourcesModel("Model/noSuchBall"));
    EXPECT_EQ(LogLinesWith("load res error:Model/noSuchBall"), 1);
    ResHelper::DestroyGameObject(nullptr);  // nothing to do
    ResHelper::DestroyGameObject(ball);
}

TEST_F(ResHelperTest, ClearingTheCacheEmptiesBothPools) {
    auto* model = engine::GameObject::Create("model");
    auto* effect = engine::GameObject::Create("effect");
    ResHelper::modelPools.SetGameobjectMaxCount("Model/A", 3);
    ResHelper::modelPools.PushItem(model, "Model/A");
    ResHelper::effectPools.PushItem(effect, "Effect/B");
    // Pool keys ignore case: the object was pushed as "Model/A".
    EXPECT_TRUE(ResHelper::modelPools.contains("model/a"));
    ResHelper::ClearAllCache();
    EXPECT_FALSE(ResHelper::modelPools.contains("Model/A"));
    EXPECT_FALSE(ResHelper::effectPools.contains("Effect/B"));
    // The limit of 3 set above went with the cache, so the default of 200 is back.
    EXPECT_EQ(ResHelper::modelPools.GetGameobjectMaxCount("Model/A"), 200);
    int alive = 0;
    // No frame has run since the clearing, so objects marked for destruction may still be listed
    // and are left out. Zero shows that the pooled objects were destroyed, not just dropped from
    // the pools.
    engine::World::ForEachObject([&](engine::GameObject& o) { alive += !o.destroyPending(); });
    EXPECT_EQ(alive, 0);
}
