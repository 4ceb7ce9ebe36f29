/*
 * Tests the Config component: its single instance, the colour and scale lookups, the number
 * textures with their cache and drawing ahead, and loading from scene fields. The fixture starts
 * each test from an empty engine with one Config and eight colour entries. Label tests put in a
 * renderer that records each request, so the number and order of drawings can be checked without
 * real text. Those hooks are static and outlive the component, so TearDown takes them out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "game/Config.h"

using engine::Color;
using engine::Vector3;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects left by an earlier test would otherwise share the world with this Config. The
        // log is cleared too, because tests search it and count its errors.
        engine::Engine::Shutdown();
        engine::Log::ClearRecent();
        holder = engine::GameObject::Create("Config");
        config = holder->AddComponent<Config>();
        // The index sits in the colours as eighths, so entries can be told apart. Alpha 0.3 shows
        // later which entries a lookup has touched.
        for (int i = 0; i < 8; ++i)
            config->colorPairs.push_back({0, Color(i / 8.0f, 0.5f, 1.0f, 0.3f), Color(0, 0, i / 8.0f)});
    }
    void TearDown() override {
        // The renderers capture locals of the test that has just ended, so they must not be called
        // again.
        Config::SetLabelRenderer(nullptr);
        Config::SetPoolMinLevelSource(nullptr);
        engine::Engine::Shutdown();
    }
    engine::GameObject* holder = nullptr;
    Config* config = nullptr;
};

}  // namespace

TEST_F(ConfigTest, TheSceneComponentIsTheInstance) {
    EXPECT_EQ(Config::Instance, config);
    EXPECT_FLOAT_EQ(config->mergeTime, 0.25f);
    EXPECT_FLOAT_EQ(config->mergeDelay, 0.1f);
    EXPECT_TRUE(config->UseAd);
    EXPECT_EQ(config->chargeProp.chargeParams.size(), 3u);
    // Destroying the holder clears the static pointer, so nobody is left with a dead Config.
    engine::DestroyImmediate(holder);
    EXPECT_EQ(Config::Instance, nullptr);
}

TEST_F(ConfigTest, ColoursGoByHalvingsAndRepeat) {
    // The entry is the number of halvings down to 1, less one, wrapped at the table size. 256 is
    // 2^8 and gives 7, 512 gives 8 and wraps to 0, and the largest value halves 62 times, giving
    // 61 % 8 = 5. Values of 1 and below use entry 0.
    struct Case {
        int64_t value;
        int entry;
    } cases[] = {{2, 0}, {1, 0},   {0, 0},   {-2, 0},   {4, 1},
                 {8, 2}, {256, 7}, {512, 0}, {1024, 1}, {std::numeric_limits<int64_t>::max(), 61 % 8}};
    for (const auto& c : cases) EXPECT_EQ(&config->GetColorPair(c.value), &config->colorPairs[c.entry]) << c.value;
    // The lookup changes the table itself. Entry 3 is in none of the cases, so it keeps its 0.3.
    EXPECT_FLOAT_EQ(config->colorPairs[0].color.a, 1.0f);  // a looked-up entry is opaque
    EXPECT_FLOAT_EQ(config->colorPairs[3].color.a, 0.3f);
    // Init numbers the entries by powers of two: entry i gets 2^(i + 1).
    config->Init();
    EXPECT_EQ(config->colorPairs[0].value, 2);
    EXPECT_EQ(config->colorPairs[7].value, 256);
}

TEST_F(ConfigTest, NoColoursDrawsWhiteInsteadOfFailing) {
    // An index can't be wrapped around zero entries, so the empty table needs its own way out.
    config->colorPairs.clear();
    EXPECT_EQ(config->GetColorPair(8).color, Color::white());
    EXPECT_TRUE(engine::Log::Contains("colorPairs is empty"));
}

TEST_F(ConfigTest, ScaleGrowsOverTwelveSizeClasses) {
    // The scale runs from class 3, the pool's lowest, to 15 and is clamped outside that range.
    Config::SetPoolMinLevelSource([] { return int64_t{3}; });
    EXPECT_EQ(config->GetScale(2), config->minScale);
    const Vector3 almost = config->GetScale(14);
    // Class 14 is 11 of 12 steps. The factor fits a quintic ease-out, 1 - (1/12)^5 = 0.999996, so
    // growth is nearly finished well before the last class.
    EXPECT_NEAR(almost.x, 1 + 1.5f * 0.999996f, 1e-5f);
    EXPECT_LT(almost.x, config->maxScale.x);
    EXPECT_FLOAT_EQ(almost.z, 1.0f);
    EXPECT_EQ(config->GetScale(15), config->maxScale);
    EXPECT_EQ(config->GetScale(std::numeric_limits<int64_t>::max()), config->maxScale);
    EXPECT_EQ(config->GetScale(-100), config->minScale);
}

TEST_F(ConfigTest, NumberTexturesAreMadeOncePerValue) {
    // No frame runs in this test, so nothing is drawn ahead and the list holds direct requests
    // only.
    std::vector<std::pair<std::string, Color>> drawn;
    Config::SetLabelRenderer([&](const std::string& text, Color outline) {
        drawn.emplace_back(text, outline);
        return engine::Image(64, 32, engine::Color32{255, 255, 255, 255});
    });
    auto first = config->GetTexturePair(64, true);
    // The cache goes by value alone: a different flag still returns the texture made first.
    auto again = config->GetTexturePair(64, false);
    EXPECT_EQ(first, again);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].first, "64");
    EXPECT_EQ(drawn[0].second, Color::black());
    EXPECT_EQ(first->width(), 64);
    EXPECT_EQ(first->height(), 32);

    config->GetTexturePair(8192, false);  // colour index 12 → entry 4, darkened
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].first, "8k");
    // Without the flag the outline is the body colour times 0.86: entry 4 has red 0.5, which gives
    // 0.43. Alpha isn't darkened.
    const Color body = config->colorPairs[4].color;
    EXPECT_FLOAT_EQ(drawn[1].second.r, body.r * 0.86f);
    EXPECT_FLOAT_EQ(drawn[1].second.b, body.b * 0.86f);
    EXPECT_FLOAT_EQ(drawn[1].second.a, 1.0f);

    config->GetTexturePair(-2, true);  // a chained ball: no text, the outline as it was
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].first, "");
    EXPECT_EQ(drawn[2].second, drawn[1].second);
    EXPECT_TRUE(engine::Log::Contains("text==null"));
    // The label without text is cached like the others.
    EXPECT_EQ(config->texturePairs.size(), 3u);
}

TEST_F(ConfigTest, TheLabelOfTheDoubledValueIsDrawnAheadOneAFrame) {
    std::vector<std::string> drawn;
    Config::SetLabelRenderer([&](const std::string& text, Color) {
        drawn.push_back(text);
        return engine::Image(8, 8);
    });
    config->GetTexturePair(64, true);
    config->GetTexturePair(2, true);
    ASSERT_EQ(drawn, (std::vector<std::string>{"64", "2"}));
    // The requests for 64 and 2 have lined up 128 and 4. This frame draws 128, the next one 4, and
    // the two after that find nothing to do.
    engine::Engine::RunFrames(1);
    EXPECT_EQ(drawn.size(), 3u) << "one label a frame";
    engine::Engine::RunFrames(3);
    EXPECT_EQ(drawn, (std::vector<std::string>{"64", "2", "128", "4"})) << "a label drawn ahead lines up no other";
    // A cached label that is really asked for draws nothing itself but still lines up its double,
    // 256.
    config->GetTexturePair(128, true);
    EXPECT_EQ(drawn.size(), 4u) << "the merge to 128 finds its label ready";
    engine::Engine::RunFrames(1);
    EXPECT_EQ(drawn.back(), "256");
    // This is 2^62, whose double doesn't fit into int64_t. The sixth drawing is the request
    // itself.
    config->GetTexturePair(std::numeric_limits<int64_t>::max() / 2 + 1, true);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(drawn.size(), 6u) << "no doubling past the largest value";
}

TEST_F(ConfigTest, TheBuiltInRasterDrawsTheLabel) {
    // No label renderer is set here, so the text goes through the built-in raster.
    auto texture = config->GenerateTexturePairs(2048, true);
    ASSERT_EQ(texture->width(), 256);
    ASSERT_EQ(texture->height(), 256);
    int white = 0, dark = 0;
    const engine::Image& image = texture->image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            engine::Color32 c = image.at(x, y);
            // Red alone is enough to tell white from black. The alpha test leaves out the
            // background and soft edges.
            if (c.a > 200 && c.r > 200) ++white;
            if (c.a > 200 && c.r < 40) ++dark;
        }
    EXPECT_GT(white, 100) << "the text's fill";
    EXPECT_GT(dark, 100) << "its black outline";
}

TEST_F(ConfigTest, SceneFieldsFillTheTable) {
    // Colours may be hex strings or channel arrays, and the lists are paired by index. The second
    // colour has no emission partner and gets black, and the third charge level joins time 2 with
    // power 40.
    auto values = engine::Json::parse(R"({
        "colors": ["#FF0000", [0, 1, 0, 1]],
        "emissionColors": ["#110000"],
        "maxScale": [3, 3, 1],
        "mergeTime": 0.4,
        "UseAd": false,
        "chargeTimes": [0.5, 1, 2],
        "chargePowers": [10, 20, 40],
        "superRadius": 6
    })");
    engine::Fields fields(values, "test", [](const std::string&) { return nullptr; });
    config->LoadFields(fields);
    // The loaded colours replace the fixture's eight entries instead of being added to them.
    ASSERT_EQ(config->colorPairs.size(), 2u);
    EXPECT_EQ(config->colorPairs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(config->colorPairs[1].emissionColor, Color::black());
    EXPECT_EQ(config->maxScale, Vector3(3, 3, 1));
    EXPECT_FLOAT_EQ(config->mergeTime, 0.4f);
    EXPECT_FALSE(config->UseAd);
    ASSERT_EQ(config->chargeProp.chargeParams.size(), 3u);
    EXPECT_FLOAT_EQ(config->chargeProp.chargeParams[2].chargeTime, 2);
    EXPECT_FLOAT_EQ(config->chargeProp.chargeParams[2].power, 40);
    EXPECT_FLOAT_EQ(config->chargeProp.superRadius, 6);
    // Runs after LoadFields has taken its keys, so that a key left over can show in the error
    // count.
    fields.ReportUnread("Config");
    EXPECT_EQ(engine::Log::ErrorCount(), 0u);
}
