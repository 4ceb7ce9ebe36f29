// The OpenGL backend in a real window. ctest runs these under a virtual display as
// test_engine_render_gl_xvfb.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Json.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/Resources.h"
#include "tests/engine/GlWindowFixture.h"
#include "tests/engine/render/SceneDrawing.h"

using namespace engine;

// Opens a real window for each test. Engine::Shutdown closes it, so a test that compares two
// scenes must call OpenGlWindowOrSkip again to go on with OpenGL; setting only the screen's
// resolution instead makes the CPU rasteriser draw.
class GlRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        OpenGlWindowOrSkip(120, 160);
    }

    // Three balls side by side, each pushed out to the right by its own offsets, `push` for the last.
    std::vector<std::shared_ptr<MeshDeformation>> MakeWobblingBalls(float push) {
        std::vector<std::shared_ptr<MeshDeformation>> wobbles;
        auto mesh = Mesh::Primitive("sphere");
        for (int i = 0; i < 3; ++i) {
            // One deformation for each ball, so that a test can change a single ball and leave the
            // others as they are.
            auto wobble = std::make_shared<MeshDeformation>(mesh->vertexCount());
            const float by = i == 2 ? push : 0.3f;
            wobble->EditOffsets([&](std::vector<Vector3>& o) {
                // Only the vertices on the right half move, which stretches the ball instead of
                // shifting it; a shift could pass for a changed position.
                for (size_t v = 0; v < o.size(); ++v) o[v] = mesh->vertices()[v].x > 0 ? Vector3{by, 0, 0} : Vector3{};
                return true;
            });
            MakeBall({i * 3.0f - 3, 0, 0}, Color::red())->GetComponent<MeshFilter>()->SetDeformation(wobble);
            wobbles.push_back(wobble);
        }
        return wobbles;
    }
};

// Draws one scene with both backends. The screen must have the same size both times, as the
// pictures are compared pixel by pixel.
TEST_F(GlRender, ScreenshotShowsTheLitBallAsHeadlessDoes) {
    Camera* camera;
    MakeRedBallScene(*this, camera);
    Engine::RunFrames(2);
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 1);
    Image gl = Engine::System<RenderSystem>().CaptureScreen();
    ASSERT_EQ(gl.width(), Screen::width());
    ExpectRedBallPicture(gl);
    auto file = dataDir / "gl.png";
    ASSERT_TRUE(Engine::System<RenderSystem>().SaveScreenshot(file));
    EXPECT_TRUE(std::filesystem::file_size(file) > 100);

    // The CPU rasteriser draws the same picture.
    Engine::Shutdown();
    Screen::SetResolution(gl.width(), gl.height());
    MakeRedBallScene(*this, camera);
    Image cpu = Engine::System<RenderSystem>().CaptureScreen();
    ASSERT_EQ(cpu.width(), gl.width());
    ASSERT_EQ(cpu.height(), gl.height());
    EXPECT_LT(MeanChannelDifference(gl, cpu), 4.0);
}

// Draws the same two balls three ways: as meshes, traced on flat quads with OpenGL, and traced
// without a window. Each is compared with the one before it.
TEST_F(GlRender, TracedSpheresDrawAsTheirMeshesAndAsHeadless) {
    auto capture = [this](bool asMeshes) {
        Camera* camera;
        MakeTracedBallsScene(*this, camera, asMeshes);
        Engine::RunFrames(2);
        return Engine::System<RenderSystem>().CaptureScreen();
    };
    const Image meshes = capture(true);
    // The scene is built again from an empty engine, or the balls of both captures would be drawn
    // together.
    Engine::Shutdown();
    OpenGlWindowOrSkip(120, 160);
    const Image traced = capture(false);
    // Proves that the balls were really traced; drawn as meshes they would take many more
    // triangles.
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().triangles, 4) << "two triangles a ball";
    ASSERT_EQ(traced.width(), meshes.width());
    EXPECT_LT(MeanChannelDifference(meshes, traced), 1.5);
    // A mean over the whole picture can hide a small wrong patch, so the pixels that differ
    // clearly are limited as well.
    EXPECT_LT(InteriorMismatches(meshes, traced, 24), 20);

    Engine::Shutdown();
    Screen::SetResolution(traced.width(), traced.height());
    const Image headless = capture(false);
    EXPECT_LT(MeanChannelDifference(traced, headless), 1.5);
    EXPECT_LT(InteriorMismatches(traced, headless, 24), 20);
}

// The picture made with offsets and atlas pages has to match the one made with a mesh and textures
// of its own. The draw call count shows that the shared way was really taken.
TEST_F(GlRender, OffsetsAndAtlasPagesDrawLikeOwnMeshesAndTextures) {
    Camera* camera;
    MakeDeformedBallScene(*this, camera, false);
    Engine::RunFrames(1);
    Image own = Engine::System<RenderSystem>().CaptureScreen();
    Engine::Shutdown();
    OpenGlWindowOrSkip(120, 160);
    MakeDeformedBallScene(*this, camera, true);
    Engine::RunFrames(1);
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 1) << "the decal draws in the body's pass";
    Image shared = Engine::System<RenderSystem>().CaptureScreen();
    ASSERT_EQ(shared.width(), own.width());
    EXPECT_LT(MeanChannelDifference(shared, own), 0.5);
}

TEST_F(GlRender, ADecalInItsSurfacesPassDrawsAsADecalDrawnAfterItAndAsHeadless) {
    Camera* camera;
    auto capture = [] { return Engine::System<RenderSystem>().CaptureScreen(); };
    MakeDecalBallScene(*this, camera, false);
    Engine::RunFrames(1);
    // The decal takes a second call here. The joined scene below takes one, which proves that the
    // two captures come from different paths.
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 2);
    Image after = capture();
    Engine::Shutdown();
    OpenGlWindowOrSkip(120, 160);
    MakeDecalBallScene(*this, camera, true);
    Engine::RunFrames(1);
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 1);
    Image joined = capture();
    ASSERT_EQ(joined.width(), after.width());
    // Both pictures come from the same GPU, so almost no difference is allowed; the comparison
    // with the CPU rasteriser below gets a wider limit.
    EXPECT_LT(MeanChannelDifference(joined, after), 0.05);

    Engine::Shutdown();
    Screen::SetResolution(joined.width(), joined.height());
    MakeDecalBallScene(*this, camera, true);
    EXPECT_LT(MeanChannelDifference(capture(), joined), 4.0) << "the CPU rasteriser draws it alike";
}

// A picture (red above, green below) on a quad facing the camera.
static void MakeUprightQuad(Vector3 at, std::shared_ptr<Texture> texture, int layer = 0) {
    auto* go = GameObject::Create("Picture");
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({3, 3, 1});
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("quad"));
    auto material = std::make_shared<Material>("Unlit/Texture");
    material->SetMainTexture(std::move(texture));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}

// Image rows count from the top, while texture coordinates and OpenGL's render targets count from
// the bottom, so a picture can end up upside down on either path. The left quad tests a plain
// texture and the right one a texture that a camera has drawn.
TEST_F(GlRender, PicturesAndRenderTexturesShowUpright) {
    Image picture(2, 2, {0, 255, 0, 255});
    picture.Set(0, 0, {255, 0, 0, 255});  // the top row
    picture.Set(1, 0, {255, 0, 0, 255});
    auto texture = std::make_shared<Texture2D>(picture);
    // Without filtering, the red and green halves keep a hard edge instead of blending near the
    // middle.
    texture->filterMode = FilterMode::Point;
    MakeCamera();
    MakeUprightQuad({-2, 0, 0}, texture);
    // The same picture seen by a camera of its own into a render texture, shown on the right.
    const int layer = 9;
    MakeUprightQuad({100, 0, 0}, texture, layer);
    auto* eye = GameObject::Create("Picture camera");
    eye->transform()->SetPosition({100, 0, -10});
    Camera* camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    // Half of the quad's height of 3, so the picture exactly fills the square target.
    camera->orthographicSize = 1.5f;
    camera->cullingMask = 1 << layer;
    // A lower depth draws first, so the target is filled before the main camera shows it.
    camera->depth = -1;
    camera->targetTexture = std::make_shared<RenderTexture>(32, 32);
    MakeUprightQuad({2, 0, 0}, camera->targetTexture);
    GameObject::Find("Main Camera")->GetComponent<Camera>()->cullingMask = ~(1 << layer);
    Engine::RunFrames(2);
    Image shot = Engine::System<RenderSystem>().CaptureScreen();
    for (Vector3 centre : {Vector3{-2, 0, 0}, Vector3{2, 0, 0}}) {
        Camera* main = GameObject::Find("Main Camera")->GetComponent<Camera>();
        Vector3 above = main->WorldToScreenPoint(centre + Vector3{0, 1, 0});
        Vector3 below = main->WorldToScreenPoint(centre - Vector3{0, 1, 0});
        // Screen points count y from the bottom and image rows from the top: on a screen 160 high,
        // y = 100 is row 59.
        auto at = [&](Vector3 p) { return shot.at(static_cast<int>(p.x), shot.height() - 1 - static_cast<int>(p.y)); };
        EXPECT_TRUE(Near(at(above), Color::red(), 8)) << "above the middle of the picture at x " << centre.x;
        EXPECT_TRUE(Near(at(below), Color::green(), 8)) << "below the middle of the picture at x " << centre.x;
    }
}

// The four rows of a 1 x 4 picture on a quad at the origin, as the screen shows them.
static void ExpectRowsOnScreen(std::array<Color, 4> rows) {
    Image shot = Engine::System<RenderSystem>().CaptureScreen();
    Camera* main = GameObject::Find("Main Camera")->GetComponent<Camera>();
    for (int row = 0; row < 4; ++row) {
        // The quad is 3 high, so each row covers 0.75 and the centres lie at 1.125, 0.375, -0.375
        // and -1.125.
        Vector3 p = main->WorldToScreenPoint({0, 1.125f - 0.75f * row, 0});
        Color32 seen = shot.at(static_cast<int>(p.x), shot.height() - 1 - static_cast<int>(p.y));
        EXPECT_TRUE(Near(seen, rows[row], 8)) << "row " << row;
    }
}

// Each ApplyRows names the first changed row and how many follow. The texture is drawn once
// beforehand, so that the later frames update an existing copy on the GPU and do not send it whole
// for the first time.
TEST_F(GlRender, ChangedRowsOfAPictureShowTheNextFrame) {
    const Color32 green{0, 255, 0, 255}, red{255, 0, 0, 255};
    auto texture = std::make_shared<Texture2D>(Image(1, 4, green));
    texture->filterMode = FilterMode::Point;
    MakeCamera();
    MakeUprightQuad({0, 0, 0}, texture);
    Engine::RunFrames(1);
    // One version on: only the row it names is sent, at its place.
    texture->EditPixels().Set(0, 1, red);
    texture->ApplyRows(1, 1);
    Engine::RunFrames(1);
    ExpectRowsOnScreen({Color::green(), Color::red(), Color::green(), Color::green()});
    // Two versions between frames: both changes show.
    texture->EditPixels().Set(0, 3, red);
    texture->ApplyRows(3, 1);
    texture->EditPixels().Set(0, 0, red);
    // Only row 0 is named by this last call, so an upload that looked at the latest change alone
    // would lose row 3.
    texture->ApplyRows(0, 1);
    Engine::RunFrames(1);
    ExpectRowsOnScreen({Color::red(), Color::red(), Color::green(), Color::red()});
}

// A page the GPU may keep alone lets its CPU copy go once drawn. Blocks written after that show
// the next frame; a reader gets the pixels read back with the blocks not yet sent; and when the
// window goes, the page takes its pixels back, so nothing drawn on it is lost.
TEST_F(GlRender, APageOnlyTheGpuHoldsShowsNewBlocksAndGivesItsPixelsBack) {
    const Color32 green{0, 255, 0, 255}, red{255, 0, 0, 255};
    auto page = std::make_shared<Texture2D>(Image(1, 4, green));
    page->filterMode = FilterMode::Point;
    page->gpuMayKeepPixels = true;
    MakeCamera();
    MakeUprightQuad({0, 0, 0}, page);
    Engine::RunFrames(1);
    // The first draw sends the page and drops the CPU copy; the rest of the test depends on that
    // state.
    ASSERT_TRUE(page->onlyOnGpu());

    page->WriteBlock(0, 1, Image(1, 1, red));
    page->ApplyRows(1, 1);
    page->WriteBlock(0, 3, Image(1, 1, red));
    page->ApplyRows(3, 1);
    Engine::RunFrames(1);
    ExpectRowsOnScreen({Color::green(), Color::red(), Color::green(), Color::red()});
    EXPECT_TRUE(page->onlyOnGpu()) << "blocks go to the GPU's copy without a CPU copy of the page";

    page->WriteBlock(0, 0, Image(1, 1, red));  // not shown yet
    // Asking for the pixels brings the CPU copy back. It has to combine what the GPU holds, rows 1
    // and 3 in red, with the block for row 0 that has not been sent.
    const Image read = page->cpuImage();
    EXPECT_FALSE(page->onlyOnGpu());
    const Color32 expected[] = {red, red, green, red};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(read.at(0, row), expected[row]) << "row " << row;
    page->ApplyRows(0, 1);
    Engine::RunFrames(1);
    ExpectRowsOnScreen({Color::red(), Color::red(), Color::green(), Color::red()});
    // The page has been drawn again, so its CPU copy is gone once more and the shutdown below has
    // something to rescue.
    ASSERT_TRUE(page->onlyOnGpu());

    // Still waiting when the window closes, so the rescued pixels must include this block too: all
    // four rows are red.
    page->WriteBlock(0, 2, Image(1, 1, red));
    Engine::Shutdown();
    ASSERT_FALSE(page->onlyOnGpu());
    for (int row = 0; row < 4; ++row) EXPECT_EQ(page->cpuImage().at(0, row), red) << "row " << row;
}

// Edits the offsets of one ball after a first frame, then compares with a new engine that had
// those offsets from the start. A stale or misplaced upload would show as a difference.
TEST_F(GlRender, ChangedOffsetsShowTheNextFrame) {
    MakeCamera();
    MakeLight();
    auto wobbles = MakeWobblingBalls(0.3f);
    Engine::RunFrames(1);
    // Only the last ball's offsets change; the frame after shows them as a fresh start would.
    wobbles[2]->EditOffsets([](std::vector<Vector3>& o) {
        for (Vector3& v : o)
            if (v.x > 0) v.x = 1.2f;
        return true;
    });
    Engine::RunFrames(1);
    Image changed = Engine::System<RenderSystem>().CaptureScreen();
    Engine::Shutdown();
    OpenGlWindowOrSkip(120, 160);
    MakeCamera();
    MakeLight();
    MakeWobblingBalls(1.2f);
    Engine::RunFrames(1);
    Image fresh = Engine::System<RenderSystem>().CaptureScreen();
    ASSERT_EQ(fresh.width(), changed.width());
    // The same GPU draws the same shapes, so the two pictures should be all but identical.
    EXPECT_LT(MeanChannelDifference(changed, fresh), 0.05);
}

TEST_F(GlRender, TextCameraMakesTheNumberTexture) {
    auto target = MakeNumberCamera("1024");
    Texture2D numberTexture(1, 1);
    numberTexture.ReadPixels(*target);
    ExpectNumberTexture(numberTexture.image(), "1024");
}

TEST_F(GlRender, FourHundredAndOneBallsTakeOneDrawCall) {
    Camera* camera;
    MakeRedBallScene(*this, camera);
    // The balls form a grid of 20 x 20 from -5 to 4.5 in x and y, behind the red one. At that
    // depth the whole grid is in view, so culling removes none of the 401.
    for (int i = 0; i < 400; ++i) MakeBall({(i % 20) * 0.5f - 5, (i / 20) * 0.5f - 5, 5}, Color(1, i / 400.0f, 0, 1));
    Engine::RunFrames(1);
    const RenderStats& stats = Engine::System<RenderSystem>().lastFrame();
    EXPECT_EQ(stats.instances, 401);
    EXPECT_EQ(stats.drawCalls, 1) << "traced, balls of every size share one call";
}

// The driver builds a look's shading on its first draw. A ball that may wobble gets its wobbling
// look ready while it rests, and a template warmed up gets its looks ready before it is spawned:
// the frames that first show them build nothing.
TEST_F(GlRender, LooksGotReadyAheadBuildNothingWhenTheyFirstShow) {
    // Makes the component types known by name, which the JSON of the template below depends on.
    RegisterRenderComponents();
    MakeCamera();
    MakeLight();
    RenderSystem& render = Engine::System<RenderSystem>();
    auto* filter = MakeBall({0, 0, 0}, Color::red())->GetComponent<MeshFilter>();
    // Announces that the ball may wobble later, though it has no offsets yet; this is what gets
    // the second look built in the first frame.
    filter->SetDeformable(true);
    Engine::RunFrames(1);
    EXPECT_EQ(render.lastFrame().newLooks, 2) << "the ball at rest, and ready to wobble";

    const auto mesh = Mesh::Primitive("sphere");
    auto wobble = std::make_shared<MeshDeformation>(mesh->vertexCount());
    wobble->EditOffsets([&](std::vector<Vector3>& o) {
        for (size_t v = 0; v < o.size(); ++v) o[v] = mesh->vertices()[v].x > 0 ? Vector3{0.3f, 0, 0} : Vector3{};
        return true;
    });
    // The ball now switches to its wobbling look. That was built in the first frame, so it must
    // not add to the new looks counted below.
    filter->SetDeformation(wobble);
    // A box, and sparks that have none alive until it plays.
    const Prefab effect{"effect", *ParseJson(R"({"name": "effect", "components": [
        {"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "color": [1, 0.9, 0.6, 1]}],
        "children": [{"name": "sparks", "components": [{"type": "ParticleSystem", "burstCount": 5}]}]})")};
    // Only queues the looks: they are built in the next frame, and the template's objects are gone
    // from the scene by then.
    render.WarmUp(effect);
    EXPECT_EQ(GameObject::Find("effect"), nullptr) << "nothing of the template stays in the scene";
    Engine::RunFrames(1);
    EXPECT_EQ(render.lastFrame().drawCalls, 3) << "the wobbling ball, then the box and a spark drawn ahead";
    EXPECT_EQ(render.lastFrame().newLooks, 2) << "the box's and the spark's looks, drawn ahead";

    ASSERT_NE(Instantiate(effect), nullptr);
    Engine::RunFrames(1);
    // The same three calls as in the frame before, now for the real objects, and with no new look
    // among them.
    EXPECT_EQ(render.lastFrame().drawCalls, 3);
    EXPECT_EQ(render.lastFrame().newLooks, 0);
}
