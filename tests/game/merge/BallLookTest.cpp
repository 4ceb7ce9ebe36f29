// The ball as the game draws it: the number stays upright on a rolling ball, and every skin of the
// ball-skin table has a look of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "boot/ComponentTypes.h"
#include "engine/core/Json.h"
#include "engine/render/TextRaster.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// Mean difference of the channels, 0..255, leaving out `inset` pixels at each edge.
double MeanDifference(const Image& a, const Image& b, int inset = 0) {
    double sum = 0;
    int count = 0;
    for (int y = inset; y < a.height() - inset; ++y)
        for (int x = inset; x < a.width() - inset; ++x, ++count) {
            Color32 p = a.at(x, y), q = b.at(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * std::max(count, 1));
}

std::vector<std::string> SkinModels() {
    auto text = Resources::LoadText("Data/tables.json");
    std::vector<std::string> models;
    if (!text) return models;
    auto json = ParseJson(text->text());
    if (json)
        for (const auto& row : (*json)["skins"]) models.push_back(row["model"].get<std::string>());
    return models;
}

class BallLookTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Screen::SetResolution(96, 96);
        // A narrow view from afar: the ball fills the picture with little perspective.
        MakeCamera({0, 0, -4})->fieldOfView = 16;
        MakeLight();
    }
    Image Shot() { return Engine::System<RenderSystem>().CaptureScreen(); }
    static std::shared_ptr<Texture2D> Number(const std::string& text) {
        TextStyle style;
        style.fontSize = 110;
        style.outline = Color::black();
        style.outlineWidth = 8;
        return std::make_shared<Texture2D>(RasterizeTextInto(text, style, 256, 256));
    }
};

}  // namespace

TEST_F(BallLookTest, TheNumberStaysUprightAndReadableHoweverTheBallTurns) {
    auto* ball = MakeBall({0, 0, 0}, Color(0.3f, 0.6f, 1, 1));
    auto number = std::make_shared<Material>(*Material::Load("Materials/ballNumber"));
    number->SetMainTexture(Number("7"));
    ball->SetSharedMaterials({ball->material(), number});
    Image upright = Shot();
    ball->transform()->SetEulerAngles({0, 0, 90});
    Image turned = Shot();
    // Inside the outline, where the mesh's own facets do not show.
    EXPECT_LT(MeanDifference(upright, turned, 24), 1.0) << "the number turned with the ball";

    // The number's white fill is where the picture has it, and the body shows around it.
    ball->SetSharedMaterials({ball->sharedMaterials()[0]});
    Image plain = Shot();
    EXPECT_GT(MeanDifference(upright, plain), 3.0) << "no number drawn";
    const Image& picture = number->mainTexture()->cpuImage();
    int whiteWhereFilled = 0, filled = 0;
    // The ball spans the picture's middle; each pixel maps into the number texture.
    const Vector3 centre = Camera::main()->WorldToScreenPoint({0, 0, -0.47f});
    const float radius = Camera::main()->WorldToScreenPoint({0.5f, 0, -0.47f}).x - centre.x;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            float u = (x + 0.5f - centre.x) / (2 * radius) + 0.5f;
            float v = (y + 0.5f - (96 - centre.y)) / (2 * radius) + 0.5f;
            if (u < 0.05f || u > 0.95f || v < 0.05f || v > 0.95f) continue;
            // Only well inside the fill: the screen pixel's neighbours sample white too.
            bool inside = true;
            for (int dy = -3; dy <= 3; dy += 3)
                for (int dx = -3; dx <= 3; dx += 3) {
                    Color32 texel = picture.at(static_cast<int>(u * 256) + dx, static_cast<int>(v * 256) + dy);
                    inside = inside && texel.a >= 250 && texel.r >= 250;
                }
            if (!inside) continue;
            ++filled;
            whiteWhereFilled += Near(upright.at(x, y), Color::white(), 40) ? 1 : 0;
        }
    ASSERT_GT(filled, 15);
    EXPECT_GT(whiteWhereFilled, filled * 9 / 10);
}

TEST_F(BallLookTest, EverySkinOfTheTableLooksDifferent) {
    RegisterAllComponents();
    const auto models = SkinModels();
    ASSERT_GE(models.size(), 9u);
    std::vector<Image> shots;
    for (const std::string& model : models) {
        GameObject* ball = Instantiate(*Resources::LoadPrefab("Model/" + model));
        ASSERT_TRUE(ball) << model;
        Transform* body = ball->transform()->Find("model");
        ASSERT_TRUE(body) << model;
        auto* renderer = body->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_EQ(renderer->sharedMaterials().size(), 2u) << model;
        // The same value's colour on every skin, as the game paints it.
        renderer->materials()[0]->SetColor(Color(1, 0.42f, 0.42f, 1));
        renderer->materials()[1]->SetMainTexture(Number("8"));
        shots.push_back(Shot());
        ASSERT_TRUE(shots.back().SavePng(dataDir / (model + ".png")));
        DestroyImmediate(ball);
    }
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_GT(MeanDifference(shots[i], shots[j]), 2.0) << models[i] << " looks like " << models[j];
}
