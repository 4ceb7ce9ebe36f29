// Drawing in the headless backend: what the interface shows lands on the screen's pixels where
// its objects are, over the 3D pass, in a few draw calls whatever the order of the tree.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GImage.h"
#include "engine/gui/GTextField.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

namespace {
Image Shot() {
    // The tests add objects and capture at once, without running a frame, so the capture itself
    // has to draw the interface as it stands. It also sets the draw call count that a test reads
    // afterwards.
    return Engine::System<RenderSystem>().CaptureScreen();
}

// Root units to screen pixels at the fixture's scale of 0.5.
Color32 At(const Image& image, float rootX, float rootY) {
    // The casts cut off the fraction: root point (567, 196) reads pixel (283, 98).
    return image.at(static_cast<int>(rootX * 0.5f), static_cast<int>(rootY * 0.5f));
}

std::shared_ptr<GGraph> Box(float x, float y, float w, float h, Color c) {
    auto g = std::make_shared<GGraph>();
    // A line width of 0 in a clear colour leaves the plain filled rectangle, so a probe near its
    // edge finds no border.
    g->DrawRect(w, h, 0, Color::clear(), c);
    g->SetXY(x, y);
    return g;
}
}  // namespace

TEST_F(GuiTest, ShapesPicturesAndTextLandWhereTheyAre) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    GRoot* root = GRoot::inst();
    // The screen is 540 wide and the layout 1080, hence 0.5. The conversion in At depends on this
    // value.
    EXPECT_FLOAT_EQ(root->contentScaleFactor(), 0.5f);
    root->AddChild(Box(100, 100, 200, 200, Color::red()));
    auto half = Box(100, 400, 200, 200, Color::white());
    half->SetAlpha(0.5f);
    root->AddChild(half);
    auto coin = UIPackage::CreateObject("Base", "jinbi");
    ASSERT_NE(coin, nullptr);
    coin->SetXY(400, 100);
    coin->SetSize(200, 200);
    root->AddChild(coin);
    auto text = std::make_shared<GTextField>();
    TextFormat f;
    f.size = 120;
    f.color = Color::white();
    f.align = AlignType::Center;
    f.verticalAlign = VertAlignType::Middle;
    text->SetTextFormat(f);
    text->SetSize(400, 200);
    text->SetXY(600, 400);
    text->SetText("888");
    root->AddChild(text);

    Image shot = Shot();
    // The red box spans 100 to 300 on both axes, so this probe is its centre and (20, 20) lies
    // outside it.
    EXPECT_EQ(At(shot, 200, 200), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(shot, 20, 20).r, 0) << "nothing outside";
    Color32 grey = At(shot, 200, 500);
    // Half of 255 is 127.5; the margin of 3 leaves room for rounding in the blend.
    EXPECT_NEAR(grey.r, 128, 3) << "half white over black";
    Color32 gold = At(shot, 567, 196);  // on the coin's golden ring
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 130);
    EXPECT_LT(gold.b, 140);
    // The text's box, x 600 to 1000 and y 400 to 600 in root units, is 300 to 500 by 200 to 300 in
    // pixels. Each bright pixel adds 1, so the digits must light more than 500 of the 20000.
    int lit = 0;
    for (int y = 200; y < 300; ++y)
        for (int x = 300; x < 500; ++x) lit += shot.at(x, y).r > 200;
    EXPECT_GT(lit, 500) << "the digits are drawn inside the text's box";

    // Hides one object by each of the two switches, and both must vanish from the next capture.
    // The probe at (500, 190) lies inside the coin's box.
    text->SetActive(false);
    coin->SetVisible(false);
    shot = Shot();
    EXPECT_LT(At(shot, 500, 190).r, 10);
    int still = 0;
    for (int y = 200; y < 300; ++y)
        for (int x = 300; x < 500; ++x) still += shot.at(x, y).r > 200;
    EXPECT_EQ(still, 0);
}

TEST_F(GuiTest, AHudOfButtonsTextsAndPicturesTakesAtMostFourDrawCalls) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    GRoot* root = GRoot::inst();
    // Interleaved on purpose: a button (atlas), its title (text page), a coin (atlas), a shape...
    for (int i = 0; i < 12; ++i) {
        auto button = UIPackage::CreateObject("Base", i % 2 ? "Button3" : "Button8");
        button->asButton()->SetTitle("+" + std::to_string(i));
        // Three columns and four rows: i % 3 picks the column and the integer division i / 3 the
        // row. Button 11 lands at x = 720, y = 700, clear of the coins that start at y = 1000.
        button->SetXY(40 + (i % 3) * 340.0f, 100 + (i / 3) * 200.0f);
        root->AddChild(button);
        auto coin = UIPackage::CreateObject("Base", "jinbi");
        coin->SetXY(40 + (i % 3) * 340.0f, 1000 + (i / 3) * 120.0f);
        root->AddChild(coin);
        auto label = std::make_shared<GTextField>();
        label->SetSize(200, 80);
        label->SetXY(150 + (i % 3) * 340.0f, 1000 + (i / 3) * 120.0f);
        label->SetText("SCORE " + std::to_string(i * 100));
        root->AddChild(label);
    }
    Shot();
    // Drawn strictly in tree order, the 12 rounds would switch between atlas and text page again
    // and again. Staying within 4 calls means that objects which don't overlap are gathered by
    // texture. At least 2 are needed, as pictures and text come from different ones.
    EXPECT_LE(GuiSystem::Get().lastDrawCalls(), 4);
    EXPECT_GE(GuiSystem::Get().lastDrawCalls(), 2);

    // Overlap forces order: a shape over a title must come after the text page's batch.
    root->AddChild(Box(40, 100, 300, 120, Color::blue()));
    Image shot = Shot();
    // The box covers x 40 to 340 and y 100 to 220, right over the first button and its title. It
    // was added last, so pure blue must show there even though batching reorders the rest.
    EXPECT_EQ(At(shot, 190, 160), (Color32{0, 0, 255, 255}));
}

TEST_F(GuiTest, TheRootScalesToFitAndFullScreenComponentsFollowTheWindow) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    auto layer = UIPackage::CreateObject("Base", "UILayer");
    auto* com = layer->asCom();
    com->MakeFullScreen();
    GRoot::inst()->AddChild(layer);
    // 1200 / 1080 is about 1.11 and 1920 / 1920 is 1. The smaller ratio becomes the scale, and the
    // width left over goes to the root.
    Screen::SetResolution(1200, 1920);  // wider than the 1080x1920 layout: the root grows sideways
    Engine::RunFrames(1);
    EXPECT_FLOAT_EQ(GRoot::inst()->contentScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(GRoot::inst()->width(), 1200);
    EXPECT_FLOAT_EQ(com->width(), 1200);
    EXPECT_FLOAT_EQ(com->GetChild("God")->width(), 1200) << "the layers are tied to their parent's size";
    // Here the width decides: 540 / 1080 = 0.5 is less than 1200 / 1920 = 0.625. The height in
    // root units becomes 1200 / 0.5 = 2400.
    Screen::SetResolution(540, 1200);
    Engine::RunFrames(1);
    EXPECT_FLOAT_EQ(GRoot::inst()->contentScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(com->height(), 2400);
}

TEST_F(GuiTest, AGraphHostsA3DObjectDrawnInTheInterfaceAtItsPlace) {
    auto* eye = GameObject::Create("Main Camera");
    // The camera looks along +z at the origin, so the ball appears in the middle of the screen,
    // which is root point (540, 960), the place of the graph.
    eye->transform()->SetPosition({0, 0, -10});
    eye->AddComponent<Camera>()->backgroundColor = Color::blue();
    // The ball stands in front of the scene's camera too: only the interface may draw it.
    auto* ball = GameObject::Create("Banner");
    auto* child = GameObject::Create("Ball", ball->transform());
    child->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive("sphere"));
    auto* renderer = child->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
    renderer->material()->SetColor(Color::red());

    auto graph = std::make_shared<GGraph>();
    graph->SetXY(540, 960);
    GRoot::inst()->AddChild(graph);
    Image scene = Shot();
    EXPECT_EQ(At(scene, 540, 960), (Color32{255, 0, 0, 255})) << "before hosting the camera draws it";

    // From here on the ball's local position counts in root units from the graph, with y pointing
    // up: (100, -100) from (540, 960) shows at (640, 1060).
    graph->SetNativeObject(ball);
    ball->transform()->SetLocalPosition({100, -100, 500});  // 100 right, 100 down from the graph
    ball->transform()->SetLocalScale({100, 100, 100});
    Image shot = Shot();
    EXPECT_EQ(At(shot, 640, 1060), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(shot, 540, 960), (Color32{0, 0, 255, 255})) << "the scene's camera leaves a hosted object alone";
    // The ball reaches 50 to each side of x = 640, so 720 is past its edge and shows the blue
    // background, without red.
    EXPECT_EQ(At(shot, 720, 1060).r, 0) << "the ball is 100 units across";

    Ref<GameObject> hosted = ball;
    // The local pointer still holds the graph, so it is Dispose that ends the hosted object, not
    // the release of the graph. The Ref reads as false once its object is destroyed.
    graph->Dispose();
    Engine::RunFrames(1);
    EXPECT_FALSE(hosted) << "the graph's end destroys what it hosted";
}
