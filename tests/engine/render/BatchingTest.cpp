/*
 * Builds small scenes and inspects the DrawList that RenderSystem makes of them for a camera,
 * rather than any pixels. The list is where renderers are culled, merged into batches and put in
 * order: opaque batches nearest first, then transparent ones from back to front. Tests run frames
 * first only where the scene needs time to change, as for deferred destruction and for trails.
 * Batches are looked up by index, so a change to the sorting shows up here as well as a change to
 * the grouping.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

TEST_F(RenderTest, BatchesGroupByMeshShaderAndTexture) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    // A hundred balls, each with its own material copy and colour: one batch.
    for (int i = 0; i < 100; ++i) MakeBall({i * 0.04f, 0, 0}, Color(i / 100.0f, 0, 0, 1));
    DrawList list = render.BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].instances.size(), 100u);
    // All the balls are equally deep, so this also needs the order of creation to survive the
    // sorting: ball 42 has red 42 / 100.
    EXPECT_FLOAT_EQ(list.batches[0].instances[42].color.r, 0.42f);

    // Another mesh or another shader: one batch each. Another texture joins the batch of its
    // look in a slot of its own, up to four; the fifth opens another batch.
    for (int i = 0; i < 10; ++i) MakeBall({0, 1, 0}, Color::green(), "box");
    MakeBall({0, 2, 0}, Color::white())->material()->SetShader("Unlit/Color");
    std::vector<std::shared_ptr<Texture2D>> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(std::make_shared<Texture2D>(2, 2, Color(1, i / 4.0f, 0, 1)));
        MakeBall({0, 3, 0}, Color::white())->material()->SetMainTexture(pictures.back());
    }
    list = render.BuildDrawList(*camera);
    // The four are the balls with the first three pictures, the boxes, the ball with the other
    // shader, and the ball whose picture found no slot left.
    ASSERT_EQ(list.batches.size(), 4u);
    const DrawBatch& balls = list.batches[0];
    ASSERT_EQ(balls.textures.size(), 4u);
    // Balls without a picture use the white texture, which takes slot 0 and leaves three slots for
    // pictures.
    EXPECT_EQ(balls.textures[0], Texture2D::white());
    EXPECT_EQ(balls.textures[3], pictures[2]);
    // Instances 0 to 99 are the plain balls and 100 to 102 those with pictures, so instance 102
    // carries the third picture, in slot 3.
    EXPECT_EQ(balls.instances[102].texture, 3);
    EXPECT_EQ(balls.instances[99].texture, 0);
    EXPECT_EQ(list.batches[1].instances.size(), 10u);
    ASSERT_EQ(list.batches[3].textures.size(), 1u);
    EXPECT_EQ(list.batches[3].textures[0], pictures[3]);
    // 100 plain balls, 10 boxes, 1 ball with another shader and 4 with pictures.
    EXPECT_EQ(list.instanceCount(), 115u);
}

// A decal is a second material on the same renderer. On an opaque ball it folds into the ball's
// own batch as a page, a colour and a rectangle for each instance; on a transparent one the list
// keeps it as a batch of its own.
TEST_F(RenderTest, ADecalOnAnOpaqueSurfaceJoinsItsPassAndOnATransparentOneDrawsAfterIt) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    TextureAtlas atlas(64, 1);
    auto decal = std::make_shared<Material>("Unlit/Decal");
    decal->SetMainTexture(atlas.Add(Image(10, 10, {255, 255, 255, 255}), "8"));
    decal->SetColor({1, 1, 0, 1});
    MeshRenderer* opaque = MakeBall({0, 0, 0}, Color::red());
    opaque->SetSharedMaterials({opaque->sharedMaterial(), decal});
    DrawList list = render.BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].decal, decal->mainTexture()->atlasPlace.page);
    EXPECT_EQ(list.batches[0].instances[0].decalColor, Color(1, 1, 0, 1));
    // The rectangle is a fraction of the page: a picture 10 pixels wide on a page of 64.
    EXPECT_FLOAT_EQ(list.batches[0].instances[0].decalRect.width, 10 / 64.0f);

    MeshRenderer* glass = MakeBall({1, 0, 0}, Color(1, 1, 1, 0.5f));
    glass->material()->SetShader("Unlit/Transparent");
    glass->SetSharedMaterials({glass->sharedMaterial(), decal});
    list = render.BuildDrawList(*camera);
    // The opaque ball with its joined decal comes first, then the decal of the glass ball, then
    // the glass itself.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_TRUE(list.batches[1].shader.decal) << "the decal before the transparent drawing, as before";
    EXPECT_FALSE(list.batches[1].decal);
    EXPECT_TRUE(list.batches[2].shader.transparent());
}

// Seen from z = -10, the quad is 18 away, the box 10 and the balls 19 and 8. A batch ranks by its
// nearest instance, so the order is sphere, box, quad, although one of the balls is the farthest
// object of all.
TEST_F(RenderTest, OpaqueBatchesAndTheirInstancesDrawNearestFirst) {
    Camera* camera = MakeCamera();
    MakeBall({0, 0, 8}, Color::white(), "quad");
    MakeBall({0, 0, 0}, Color::white(), "box");
    MakeBall({1, 0, 9}, Color::white());
    MakeBall({-1, 0, -2}, Color::white());  // the nearest ball brings its whole batch forward
    DrawList list = Engine::System<RenderSystem>().BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].mesh->name, "sphere");
    EXPECT_EQ(list.batches[1].mesh->name, "box");
    EXPECT_EQ(list.batches[2].mesh->name, "quad");
    ASSERT_EQ(list.batches[0].instances.size(), 2u);
    // Element (2, 3) of the model matrix is the z of its translation. The ball at z = -2 was made
    // last, so it comes first by sorting and not by creation.
    EXPECT_FLOAT_EQ(list.batches[0].instances[0].model.at(2, 3), -2) << "and within a batch, nearest first";
}

TEST_F(RenderTest, HiddenRenderersAreLeftOut) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    MakeBall({0, 0, 0}, Color::red());
    MakeBall({1, 0, 0}, Color::red())->SetEnabled(false);
    MakeBall({2, 0, 0}, Color::red())->gameObject()->SetActive(false);
    MakeBall({3, 0, 0}, Color::red())->gameObject()->layer = 5;
    Destroy(MakeBall({4, 0, 0}, Color::red())->gameObject());
    // Destroy takes effect only as a frame runs, so without this the last ball could still be
    // listed.
    Engine::RunFrames(1);
    // The ball at the origin and the one on layer 5 remain. The second count clears bit 5 of the
    // mask, which leaves only the first.
    EXPECT_EQ(render.BuildDrawList(*camera).instanceCount(), 2u);
    camera->cullingMask = ~(1 << 5);
    EXPECT_EQ(render.BuildDrawList(*camera).instanceCount(), 1u);
}

// The two sprites share a texture, but the label lies between them in depth. Joining them would
// draw one on the wrong side of the label, so there are three transparent batches after the opaque
// one.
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

// A deformation with real offsets moves a ball to the batch of deformed spheres, while one whose
// offsets are all zero counts as none. Pictures on the same atlas page count as one texture, so
// balls that show different pictures still share a batch.
TEST_F(RenderTest, DeformedAndAtlasPlacedObjectsStayInTheBatchOfTheirShape) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    auto mesh = Mesh::Primitive("sphere");
    auto wobble = std::make_shared<MeshDeformation>(mesh->vertexCount());
    wobble->EditOffsets([](std::vector<Vector3>& offsets) {
        offsets[3] = {0, 0.2f, 0};
        return true;
    });
    auto atRest = std::make_shared<MeshDeformation>(mesh->vertexCount());
    TextureAtlas atlas(64, 1);
    auto one = atlas.Add(Image(10, 10, {255, 0, 0, 255}), "one");
    auto two = atlas.Add(Image(20, 10, {0, 255, 0, 255}), "two");
    const Texture2D* page = static_cast<const Texture2D*>(one->atlasPlace.page.get());
    ASSERT_EQ(page, two->atlasPlace.page.get());
    EXPECT_EQ(page->image().at(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(page->image().at(13, 1), (Color32{0, 255, 0, 255}));
    // Pictures keep a border of one pixel on each side. The first fills columns 1 to 10, columns
    // 11 and 12 are the two borders, and the second starts at 13.
    EXPECT_FLOAT_EQ(two->atlasPlace.rect.u, 13 / 64.0f);
    // The picture fills rows 1 to 10 from the top, so its lower edge is 64 - 11 = 53 rows above
    // the bottom.
    EXPECT_FLOAT_EQ(two->atlasPlace.rect.v, 53 / 64.0f) << "v counts from the bottom of the page";
    EXPECT_EQ(two->image().width(), 20) << "the texture keeps its own pixels";
    EXPECT_EQ(two->image().at(19, 9), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(one->image().pixels(), Image(10, 10, {255, 0, 0, 255}).pixels());

    MakeBall({0, 0, 0}, Color::red())->GetComponent<MeshFilter>()->SetDeformation(wobble);
    MakeBall({1, 0, 0}, Color::red())->GetComponent<MeshFilter>()->SetDeformation(atRest);
    MakeBall({2, 0, 0}, Color::red())->material()->SetMainTexture(one);
    MakeBall({3, 0, 0}, Color::red())->material()->SetMainTexture(two);
    MakeBall({4, 0, 0}, Color::red())->GetComponent<MeshFilter>()->SetDeformation(wobble);
    DrawList list = render.BuildDrawList(*camera);
    // Wobbling balls draw the mesh their offsets follow, all in one batch; the others take the
    // sphere's stand-in for their size, plain and atlas-placed alike.
    ASSERT_EQ(list.batches.size(), 2u);
    // The two batches start equally deep, so the test finds out which is which instead of relying
    // on their order.
    const bool wobblingFirst = !list.batches[0].deformations.empty();
    const DrawBatch& wobbling = list.batches[wobblingFirst ? 0 : 1];
    const DrawBatch& balls = list.batches[wobblingFirst ? 1 : 0];
    EXPECT_EQ(wobbling.mesh, mesh);
    ASSERT_EQ(wobbling.instances.size(), 2u);
    // The first and the last ball use the same deformation object, yet each instance has an entry
    // of its own, and its deformation index points at it.
    ASSERT_EQ(wobbling.deformations.size(), 2u);
    EXPECT_EQ(wobbling.deformations[1], wobble);
    EXPECT_EQ(wobbling.instances[1].deformation, 1);
    ASSERT_EQ(balls.instances.size(), 3u);
    EXPECT_TRUE(balls.deformations.empty()) << "a deformation at rest draws the mesh as it is";
    // An index of -1 marks an instance without offsets.
    EXPECT_EQ(balls.instances[0].deformation, -1);
    // The ball at rest uses the white texture in slot 0, and both pictures share the page in slot
    // 1, told apart only by their uvRect.
    ASSERT_EQ(balls.textures.size(), 2u);
    EXPECT_EQ(balls.textures[1].get(), page);
    EXPECT_EQ(balls.instances[1].texture, 1);
    EXPECT_EQ(balls.instances[2].texture, 1);
    EXPECT_FLOAT_EQ(balls.instances[2].uvRect.width, 20 / 64.0f);

    // A picture larger than a page draws alone; a full page opens the next.
    EXPECT_FALSE(atlas.Add(Image(80, 8), "wide")->atlasPlace.page);
    // With its border a block takes 32 x 32, so an empty page of 64 holds four. The first page
    // already has two pictures on it and cannot take four more, so eight blocks need a third page.
    for (int i = 0; i < 8; ++i) atlas.Add(Image(30, 30), "block");
    EXPECT_EQ(atlas.pageCount(), 3u);
}

TEST_F(RenderTest, ObjectsOutsideTheViewAreLeftOut) {
    Camera* camera = MakeCamera();  // at z = -10 looking along +z
    auto& render = Engine::System<RenderSystem>();
    MakeBall({0, 0, 0}, Color::red());
    MakeBall({0, 0, -20}, Color::red());   // behind the camera
    MakeBall({500, 0, 0}, Color::red());   // far to the side
    MakeBall({0, 0, 5000}, Color::red());  // past the far plane
    // At a distance of 10 the view reaches about 4.33 to the side (10 * tan 30 degrees * 120 /
    // 160). The centre of this ball is outside that, so testing centres alone would drop it.
    MakeBall({4.6f, 0, 0}, Color::red());  // its edge still inside the view
    MakeBall({0, 0, 0}, Color::red())->transform()->SetLocalScale({2000, 2000, 2000});  // around the camera
    EXPECT_EQ(render.BuildDrawList(*camera).instanceCount(), 3u);
}

// Neighbouring trails are merged into one mesh with their colours written into the vertices. That
// is why different colours and tints do not split the batch, and why the order within the mesh has
// to be back to front.
TEST_F(RenderTest, TrailsNextToEachOtherInTheDrawingOrderShareOneCallAndTrailsAtRestNone) {
    Camera* camera = MakeCamera();
    auto& render = Engine::System<RenderSystem>();
    std::vector<TrailRenderer*> trails;
    for (int i = 0; i < 3; ++i) {
        auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
        trail->startColor = trail->endColor = Color(1, i / 2.0f, 0, 0.5f);
        trails.push_back(trail);
    }
    trails[2]->material()->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 1));  // a tint of its own joins too
    for (int frame = 0; frame < 4; ++frame) {
        // Each trail has to move before each frame to leave a new point; the trails differ in z so
        // that their order in the joined mesh can be told.
        for (int i = 0; i < 3; ++i) trails[i]->transform()->SetPosition({i * 1.0f, frame * 0.5f, i * 1.0f});
        Engine::RunFrames(1);
    }
    DrawList list = render.BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 1u);
    const DrawBatch& joined = list.batches[0];
    ASSERT_EQ(joined.instances.size(), 1u);
    EXPECT_EQ(joined.instances[0].color, Color::white()) << "each trail's tint is in its vertex colours";
    ASSERT_FALSE(joined.mesh->colors().empty());
    // Back to front: the farthest trail (z = 2, tinted) first.
    EXPECT_NEAR(joined.mesh->vertices()[0].z, 2, 0.1f);
    // The red of 1 in the trail's own colour times its tint of 0.5.
    EXPECT_FLOAT_EQ(joined.mesh->colors()[0].r, 0.5f);
    EXPECT_NEAR(joined.mesh->vertices().back().z, 0, 0.1f);
    // Five points make four quads, and each quad is two triangles with six indices: 3 * 4 * 6 =
    // 72.
    EXPECT_EQ(joined.mesh->triangles().size(), 3 * 4 * 6u) << "four quads a trail of five points";

    Engine::RunSeconds(1);  // standing still: the trails shrink to where their objects are
    EXPECT_EQ(render.BuildDrawList(*camera).batches.size(), 0u);
}
