/*
 * Runs the engine headless and checks what it would draw, from whole pictures down to mesh,
 * particle and trail state. Picture tests build a scene, let the render system draw it on request
 * and look at single pixels or at the mean difference between two captures. Where two scenes are
 * compared, the first picture is kept as a value, the engine is shut down and the resolution set
 * again before the second scene is built. The camera pointer is filled in anew by each scene, so
 * it belongs to the latest one only.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/SceneDrawing.h"

using namespace engine;

TEST_F(RenderTest, HeadlessScreenshotShowsTheScene) {
    Camera* camera;
    MakeRedBallScene(*this, camera);
    auto* line = GameObject::Create("Aim")->AddComponent<LineRenderer>();
    line->SetPositions({{-10, -4, 0}, {10, -4, 0}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Color::green();
    Engine::RunFrames(1);
    // Running a frame must draw nothing to the screen here, so the picture saved below can only
    // come from SaveScreenshot drawing the scene itself.
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 0) << "headless draws the screen on request";

    auto file = dataDir / "shot.png";
    ASSERT_TRUE(Engine::System<RenderSystem>().SaveScreenshot(file));
    auto picture = Image::LoadFile(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 120);
    EXPECT_EQ(picture->height(), 160);
    ExpectRedBallPicture(*picture);
    Vector3 onLine = camera->WorldToScreenPoint({3, -4, 0});
    // Screen points count y from the bottom and picture rows count from the top, so the row is 159
    // - y in a picture 160 high: y = 20 is row 139.
    EXPECT_TRUE(Near(picture->at(static_cast<int>(onLine.x), 159 - static_cast<int>(onLine.y)), Color::green(), 8));
}

TEST_F(RenderTest, TextCameraMakesTheNumberTextureHeadless) {
    auto target = MakeNumberCamera("256");
    Texture2D numberTexture(1, 1);
    // The texture starts at 1 x 1, so ReadPixels has to take on the target's size as well as its
    // pixels.
    numberTexture.ReadPixels(*target);
    ASSERT_EQ(numberTexture.width(), 256);
    ExpectNumberTexture(numberTexture.image(), "256");
}

TEST_F(RenderTest, OffsetsAndAtlasPagesDrawLikeOwnMeshesAndTextures) {
    Camera* camera;
    auto capture = [] { return Engine::System<RenderSystem>().CaptureScreen(); };
    MakeDeformedBallScene(*this, camera, false);
    Image own = capture();
    Engine::Shutdown();
    // Both captures need the same size, or their pixels could not be compared one to one.
    Screen::SetResolution(own.width(), own.height());
    MakeDeformedBallScene(*this, camera, true);
    Image shared = capture();
    EXPECT_LT(MeanChannelDifference(shared, own), 0.05);
    Engine::Shutdown();
    Screen::SetResolution(own.width(), own.height());
    MakeRedBallScene(*this, camera);
    // The plain ball is the control: if neither deformed scene showed its offsets and decal, they
    // would still match each other, but this difference would be near zero.
    EXPECT_GT(MeanChannelDifference(capture(), own), 0.5) << "the offsets and the decal show";
}

TEST_F(RenderTest, ADecalInItsSurfacesPassDrawsAsADecalDrawnAfterIt) {
    Camera* camera;
    auto capture = [] { return Engine::System<RenderSystem>().CaptureScreen(); };
    MakeDecalBallScene(*this, camera, false);
    Image after = capture();
    Engine::Shutdown();
    Screen::SetResolution(after.width(), after.height());
    // The flag is the only change between the two scenes, so a difference comes from how the decal
    // is drawn.
    MakeDecalBallScene(*this, camera, true);
    Image joined = capture();
    EXPECT_LT(MeanChannelDifference(joined, after), 0.05);
    Engine::Shutdown();
    Screen::SetResolution(after.width(), after.height());
    MakeRedBallScene(*this, camera);
    EXPECT_GT(MeanChannelDifference(capture(), joined), 0.5) << "the decal shows";
}

TEST_F(RenderTest, MeshCopiesAndUpdates) {
    auto* filter = GameObject::Create("Rubber")->AddComponent<MeshFilter>();
    auto shared = Mesh::Primitive("quad");
    filter->SetSharedMesh(shared);
    // Asking for mesh() gives the filter a copy with an id of its own, so edits below cannot reach
    // the shared quad.
    auto own = filter->mesh();
    EXPECT_NE(own, shared);
    EXPECT_NE(own->id(), shared->id());
    unsigned before = own->version();
    // This is a copy of the list: moving v[0] changes nothing in the mesh until SetVertices hands
    // it back, which also raises the version.
    auto v = own->vertices();
    v[0].z = -1;
    own->SetVertices(v);
    EXPECT_GT(own->version(), before);
    EXPECT_EQ(shared->vertices()[0].z, 0);
    // Index 9 is past the quad's last vertex, so of the six indices only the first three stay.
    own->SetTriangles({0, 1, 2, 0, 2, 9});
    EXPECT_EQ(own->triangles().size(), 3u) << "the triangle past the vertices is dropped";

    for (const char* name : {"sphere", "box", "quad", "cylinder", "chain", "magnet", "colorball"}) {
        auto m = Mesh::Primitive(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->normals().size(), m->vertexCount()) << name;
        EXPECT_GT(m->triangles().size(), 0u) << name;
        EXPECT_LE(m->bounds().extents.magnitude(), 1.5f) << name;
    }
    EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
}

TEST_F(RenderTest, ParticlesBurstLiveAndLeaveTheGameRandomAlone) {
    Random::InitState(7);
    // The first number after seeding with 7 is noted and the seed set again. The burst runs in
    // between, so drawing the same number afterwards proves it took none from the game's
    // generator.
    uint32_t expected = Random::NextUInt();
    Random::InitState(7);
    auto* fx = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    fx->burstCount = 20;
    fx->startLifetime = 0.5f;
    fx->duration = 0.2f;
    fx->gravityModifier = 1;
    Engine::RunFrames(1);  // Start plays it
    EXPECT_EQ(fx->particleCount(), 20);
    EXPECT_EQ(Random::NextUInt(), expected);
    // About 0.3 s is past the duration of 0.2 s but within the lifetime of 0.5 s: emission has
    // ended while all 20 particles live on. Another 0.3 s takes them past their lifetime.
    Engine::RunSeconds(0.3f);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 20);
    Engine::RunSeconds(0.3f);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->IsAlive());

    fx->loop = true;
    fx->rateOverTime = 100;
    fx->Play();
    Engine::RunSeconds(0.4f);
    // The rate alone gives about 100 x 0.4 = 40 particles, none old enough to die at 0.5 s, and
    // the burst lifts the count above that.
    EXPECT_GT(fx->particleCount(), 40);
    EXPECT_LE(fx->particleCount(), fx->maxParticles);
}

TEST_F(RenderTest, TrailFollowsAndFades) {
    auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    for (int i = 0; i < 10; ++i) {
        trail->transform()->SetPosition({i * 0.5f, 0, 0});
        Engine::RunFrames(1);
    }
    EXPECT_GT(trail->positionCount(), 3);
    EXPECT_LT(trail->positionCount(), 10) << "points older than time are gone";
    Engine::RunSeconds(0.3f);
    // Every older point has outlived the 0.1 s, which leaves a single one.
    EXPECT_EQ(trail->positionCount(), 1) << "standing still adds nothing";
}

TEST_F(RenderTest, TracedSpheresDrawAsTheirMeshesDo) {
    Screen::SetResolution(120, 160);
    Camera* camera;
    MakeTracedBallsScene(*this, camera, true);
    const Image meshes = Engine::System<RenderSystem>().CaptureScreen();
    Engine::Shutdown();
    Screen::SetResolution(120, 160);
    MakeTracedBallsScene(*this, camera, false);
    const DrawList list = Engine::System<RenderSystem>().BuildDrawList(*camera);
    ASSERT_EQ(list.batches.size(), 2u) << "the numbered ball and the skinned one";
    // Without this check the test could pass by comparing meshes with meshes.
    for (const DrawBatch& batch : list.batches) EXPECT_TRUE(batch.mesh->tracesSphere);
    const Image traced = Engine::System<RenderSystem>().CaptureScreen();
    // Outlines move by under a pixel; inside them lighting, the skin's quarters and the number
    // match.
    EXPECT_LT(MeanChannelDifference(meshes, traced), 1.5);
    // A small wrong patch hardly moves the mean, so mismatching pixels inside the outlines are
    // counted too.
    EXPECT_LT(InteriorMismatches(meshes, traced, 24), 20);
}
