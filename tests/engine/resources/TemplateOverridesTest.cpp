// Nested templates that change fields of the template's components: ball skins built on one ball.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/resources/Resources.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Two independent fields let a test override one and see that the other keeps the template's
// value.
class Paint : public Component {
public:
    std::string colour = "none";
    float gloss = 0;
    void LoadFields(Fields& f) override {
        f("colour", colour);
        f("gloss", gloss);
    }
};

class TemplateOverridesTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ComponentRegistry::Add<Paint>("Paint");
        // The root and its child both carry a Paint with different values, so an override that
        // lands on the wrong object is noticed.
        Write("Model/ball.json", R"({"name":"Ball","components":[{"type":"Paint","colour":"red","gloss":0.5}],
          "children":[{"name":"model","components":[{"type":"Paint","colour":"white","gloss":0.2}]}]})");
    }
    // Returns null when the child does not exist; without a child name it looks on the object
    // itself.
    Paint* PaintOf(GameObject* object, const std::string& child = "") {
        Transform* t = child.empty() ? object->transform() : object->transform()->Find(child);
        return t ? t->gameObject()->GetComponent<Paint>() : nullptr;
    }
};

}  // namespace

TEST_F(TemplateOverridesTest, OverridesChangeOnlyTheNamedFieldsOfTheNamedComponents) {
    Write("Model/wood.json", R"({"prefab":"Model/ball","name":"wood",
      "overrides":{"model":{"Paint":{"colour":"brown"}},"":{"Paint":{"gloss":0.9}}}})");
    // An override of an override: the outer one wins, the inner one's other changes stay.
    Write("Model/darkWood.json", R"({"prefab":"Model/wood","overrides":{"model":{"Paint":{"gloss":0.05}}}})");

    // Each Paint has one field overridden: the child turns brown but keeps its gloss of 0.2, and
    // the root stays red with its gloss raised to 0.9.
    GameObject* wood = Instantiate(*Resources::LoadPrefab("Model/wood"));
    ASSERT_TRUE(wood);
    EXPECT_EQ(wood->name, "wood");
    EXPECT_EQ(PaintOf(wood, "model")->colour, "brown");
    EXPECT_FLOAT_EQ(PaintOf(wood, "model")->gloss, 0.2f);
    EXPECT_EQ(PaintOf(wood)->colour, "red");
    EXPECT_FLOAT_EQ(PaintOf(wood)->gloss, 0.9f);

    GameObject* dark = Instantiate(*Resources::LoadPrefab("Model/darkWood"));
    ASSERT_TRUE(dark);
    // Brown comes from the wood template in between and 0.05 from the outer override, so both
    // layers were applied to the white, 0.2 child.
    EXPECT_EQ(PaintOf(dark, "model")->colour, "brown");
    EXPECT_FLOAT_EQ(PaintOf(dark, "model")->gloss, 0.05f);

    // The template itself is untouched.
    GameObject* plain = Instantiate(*Resources::LoadPrefab("Model/ball"));
    EXPECT_EQ(PaintOf(plain, "model")->colour, "white");
}

TEST_F(TemplateOverridesTest, OverridesOfMissingChildrenOrComponentsAreLoggedAndSkipped) {
    Write("Model/odd.json", R"({"prefab":"Model/ball","overrides":{
      "nowhere":{"Paint":{"colour":"blue"}},
      "model":{"Rigidbody":{"mass":2},"Paint":{"colour":"green"}}}})");
    Write("Model/bad.json", R"({"prefab":"Model/ball","overrides":["model"]})");

    GameObject* odd = Instantiate(*Resources::LoadPrefab("Model/odd"));
    ASSERT_TRUE(odd);
    // The Rigidbody entry for the same child fails, yet the Paint entry beside it still takes
    // effect.
    EXPECT_EQ(PaintOf(odd, "model")->colour, "green");
    EXPECT_TRUE(Log::Contains("cannot override 'nowhere'"));
    EXPECT_TRUE(Log::Contains("no Rigidbody on 'model'"));

    // Overrides of the wrong JSON type are reported, and the ball is built all the same.
    ASSERT_TRUE(Instantiate(*Resources::LoadPrefab("Model/bad")));
    EXPECT_TRUE(Log::Contains("\"overrides\" is not an object"));
}
