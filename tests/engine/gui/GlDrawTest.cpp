// The interface in a real OpenGL window over a 3D scene: the same picture as the CPU rasteriser.
// ctest runs these under xvfb-run as test_gui_gl_xvfb (with DM_GL_TESTS=1); the plain run skips.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GTextField.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

namespace {
// Called once per backend, so it must build the same picture each time from a fresh engine. A
// failed ASSERT in here leaves this function only; the calling test runs on.
void MakeScene() {
    auto* eye = GameObject::Create("Main Camera");
    eye->transform()->SetPosition({0, 0, -10});
    eye->AddComponent<Camera>()->backgroundColor = {0.1f, 0.3f, 0.5f, 1};
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    GRoot* root = GRoot::inst();
    auto button = UIPackage::CreateObject("Base", "Button8");
    button->asButton()->SetTitle("1234");
    button->SetXY(100, 200);
    button->SetSize(500, 180);
    root->AddChild(button);
    auto coin = UIPackage::CreateObject("Base", "jinbi");
    coin->SetXY(700, 200);
    coin->SetSize(200, 200);
    root->AddChild(coin);
    auto panel = std::make_shared<GGraph>();
    // The panel is partly transparent, so blending with the scene behind it is part of the
    // comparison. The label further down has the same box, which puts its text in the middle of
    // the panel.
    panel->DrawRoundRect(600, 300, 40, Color(1, 1, 1, 0.8f), 6, Color(0.9f, 0.4f, 0.1f, 1));
    panel->SetXY(200, 800);
    root->AddChild(panel);
    auto label = std::make_shared<GTextField>();
    TextFormat f;
    f.size = 96;
    f.color = Color(0.9f, 0.35f, 0.05f, 1);
    f.align = AlignType::Center;
    f.verticalAlign = VertAlignType::Middle;
    label->SetTextFormat(f);
    label->SetSize(600, 300);
    label->SetXY(200, 800);
    label->SetText("SCORE 88");
    root->AddChild(label);
    // A lit 3D ball hosted by a graph, as the best-score banner is.
    auto host = std::make_shared<GGraph>();
    host->SetXY(540, 1500);
    root->AddChild(host);
    auto* ball = GameObject::Create("Hosted");
    ball->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("sphere"));
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Standard"));
    ball->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.9f, 0.2f, 0.6f, 1));
    // The ball is placed after it is hosted, so its position and scale count in the graph's units:
    // at the graph's own point and 300 units across.
    host->SetNativeObject(ball);
    ball->transform()->SetLocalPosition({0, 0, 500});
    ball->transform()->SetLocalScale({300, 300, 300});
}
}  // namespace

class GlGui : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The skip returns from SetUp before a window is opened, and the test body does not run.
        if (!std::getenv("DM_GL_TESTS")) GTEST_SKIP() << "run under a virtual display by test_gui_gl_xvfb";
        WindowOptions options;
        // The window has the size that the fixture gives the screen, so the root keeps its scale
        // of 0.5.
        options.width = 540;
        options.height = 960;
        options.resizable = false;
        ASSERT_TRUE(Engine::System<RenderSystem>().OpenWindow(options)) << "no OpenGL 3.3 window on the display";
    }
};

TEST_F(GlGui, TheInterfaceDrawsOverTheSceneAsHeadlessDoes) {
    MakeScene();
    Engine::RunFrames(2);
    EXPECT_LE(GuiSystem::Get().lastDrawCalls(), 4);
    // The picture is taken and kept before the shutdown below, as the window is gone by the time
    // of the comparison.
    Image gl = Engine::System<RenderSystem>().CaptureScreen();
    ASSERT_TRUE(gl.SavePng(dataDir / "gui-gl.png"));

    // The engine starts over and no window is opened this time, so the second capture comes from
    // the CPU rasteriser. The scene went with the old engine and has to be built again, at the
    // resolution of the first picture so that pixels pair up.
    Engine::Shutdown();
    Screen::SetResolution(gl.width(), gl.height());
    MakeScene();
    Image cpu = Engine::System<RenderSystem>().CaptureScreen();
    ASSERT_TRUE(cpu.SavePng(dataDir / "gui-cpu.png"));
    ASSERT_EQ(cpu.width(), gl.width());
    // Sums the differences of red, green and blue; alpha is left out. At 540 x 960 that is 1555200
    // channels, so a mean below 3 allows a total of up to about 4.67 million. A mean tolerates
    // strong differences on a few edge pixels but not over a large area.
    long diff = 0;
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            Color32 a = gl.at(x, y), b = cpu.at(x, y);
            diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    EXPECT_LT(diff / (gl.width() * gl.height() * 3.0), 3.0) << "mean channel difference";
}
