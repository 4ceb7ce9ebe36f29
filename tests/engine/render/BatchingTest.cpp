#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

TEST_F(RenderTest, BatchesGroupByMeshShaderAndTexture) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    // A hundred balls, each with its own material copy and colour: one batch.
    for (int i = 0; i < 100; ++i) MakeBall({i * 0.1f, 0, 0}, Color(i / 100.0f, 0, 0, 1));
    DrawList list = render.BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].instances.size(), 100u);
    EXPECT_FLOAT_EQ(list.batches[0].instances[42].color.r, 0.42f);

    // Another mesh, another shader, another texture: one batch each.
    for (int i = 0; i < 10; ++i) MakeBall({0, 1, 0}, Color::green(), "box");
    MakeBall({0, 2, 0}, Color::white())->material()->SetShader("Unlit/Color");
    MakeBall({0, 3, 0}, Color::white())->material()->SetMainTexture(std::make_shared<Texture2D>(2, 2, Color::red()));
    list = render.BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_EQ(list.batches[1].instances.size(), 10u);
    EXPECT_EQ(list.instanceCount(), 112u);
}

TEST_F(RenderTest, HiddenRenderersAreLeftOut) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    MakeBall({0, 0, 0}, Color::red());
    MakeBall({1, 0, 0}, Color::red())->SetEnabled(false);
    MakeBall({2, 0, 0}, Color::red())->gameObject()->SetActive(false);
    MakeBall({3, 0, 0}, Color::red())->gameObject()->layer = 5;
    Destroy(MakeBall({4, 0, 0}, Color::red())->gameObject());
    Engine::RunFrames(1);
    EXPECT_EQ(render.BuildDrawList(*camera).instanceCount(), 2u);
    camera->cullingMask = ~(1 << 5);
    EXPECT_EQ(render.BuildDrawList(*camera).instanceCount(), 1u);
}

TEST_F(RenderTest, TransparentDrawingComesAfterOpaqueBackToFront) {
    Camera* camera = MakeCamera();
    auto sprite = std::make_shared<Texture2D>(10, 10, Color::white());
    auto addSprite = [&](float z) {
        auto* go = GameObject::Create("Sprite");
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<SpriteRenderer>()->sprite = sprite;
    };
    addSprite(1);
    addSprite(5);
    MakeBall({0, 0, 0}, Color::red());
    auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
    label->text = "8";
    label->transform()->SetPosition({0, 0, 3});
    DrawList list = Engine::System<RenderSystem>().BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_FALSE(list.batches[0].shader.transparent());
    auto depthOf = [](const DrawBatch& b) { return b.instances[0].model.at(2, 3); };
    EXPECT_FLOAT_EQ(depthOf(list.batches[1]), 5);
    EXPECT_FLOAT_EQ(depthOf(list.batches[2]), 3);
    EXPECT_FLOAT_EQ(depthOf(list.batches[3]), 1);
}
