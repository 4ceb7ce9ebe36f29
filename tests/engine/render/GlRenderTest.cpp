// The OpenGL backend in a real window. ctest runs these under a virtual display as
// test_engine_render_gl_xvfb.
#include <gtest/gtest.h>

#include "tests/engine/GlWindowFixture.h"
#include "tests/engine/render/SceneDrawing.h"

using namespace engine;

class GlRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        OpenGlWindowOrSkip(120, 160);
    }
};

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
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 2);
    Image after = capture();
    Engine::Shutdown();
    OpenGlWindowOrSkip(120, 160);
    MakeDecalBallScene(*this, camera, true);
    Engine::RunFrames(1);
    EXPECT_EQ(Engine::System<RenderSystem>().lastFrame().drawCalls, 1);
    Image joined = capture();
    ASSERT_EQ(joined.width(), after.width());
    EXPECT_LT(MeanChannelDifference(joined, after), 0.05);

    Engine::Shutdown();
    Screen::SetResolution(joined.width(), joined.height());
    MakeDecalBallScene(*this, camera, true);
    EXPECT_LT(MeanChannelDifference(capture(), joined), 4.0) << "the CPU rasteriser draws it alike";
}

TEST_F(GlRender, TextCameraMakesTheNumberTexture) {
    auto target = MakeNumberCamera("1024");
    Texture2D numberTexture(1, 1);
    numberTexture.ReadPixels(*target);
    ExpectNumberTexture(numberTexture.image(), "1024");
}

TEST_F(GlRender, FourHundredBallsTakeOneDrawCall) {
    Camera* camera;
    MakeRedBallScene(*this, camera);
    for (int i = 0; i < 400; ++i) MakeBall({(i % 20) * 0.5f - 5, (i / 20) * 0.5f - 5, 5}, Color(1, i / 400.0f, 0, 1));
    Engine::RunFrames(1);
    const RenderStats& stats = Engine::System<RenderSystem>().lastFrame();
    EXPECT_EQ(stats.instances, 401);
    EXPECT_EQ(stats.drawCalls, 1);
}
