/*
 * Checks who shares a material and who owns a copy, and how materials are read from JSON files and
 * templates. A renderer starts out pointing at a shared material and takes its own copy the first
 * time material() is called; from then on sharedMaterial() returns that copy. The file tests write
 * small JSON files into a content root of their own, load them by path without the extension, and
 * look at the properties and the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

TEST_F(RenderTest, MaterialCopiesAreIndependent) {
    auto a = MakeBall({0, 0, 0}, Color::red());
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    b->SetSharedMaterial(shared_);
    auto* c = GameObject::Create("C")->AddComponent<MeshRenderer>();
    c->SetSharedMaterial(shared_);

    // a took its own copy; b and c still share the original.
    EXPECT_NE(a->sharedMaterial(), shared_);
    EXPECT_EQ(a->material(), a->material()) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial()->color(), Color::red());
    EXPECT_EQ(shared_->color(), Color::white());
    EXPECT_EQ(b->sharedMaterial(), c->sharedMaterial());

    // Changing the shared material reaches every sharer but not the copy.
    shared_->SetColor("_EmissionColor", Color::green());
    EXPECT_EQ(c->sharedMaterial()->GetColor("_EmissionColor"), Color::green());
    // The copy was taken before the emission was set, so it does not have the property at all.
    EXPECT_FALSE(a->sharedMaterial()->HasProperty("_EmissionColor"));

    // b's copy carries what the shared one had, and then goes its own way.
    b->material()->SetColor("_EmissionColor", Color::blue());
    EXPECT_EQ(b->sharedMaterial()->GetColor("_EmissionColor"), Color::blue());
    EXPECT_EQ(shared_->GetColor("_EmissionColor"), Color::green());
}

// Gives each test an empty content root that Resources searches, with the render components
// registered so that templates can name them.
class MaterialFiles : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = dataDir / "content";
        // An ofstream does not create missing folders and fails silently, so the folder must exist
        // before Write is called.
        std::filesystem::create_directories(root / "Materials");
        Resources::SetRoots({root});
        RegisterRenderComponents();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    std::filesystem::path root;
};

TEST_F(MaterialFiles, LoadsNamedPropertiesAndSkipsBadOnes) {
    // One file mixes the accepted forms with two faults. Colours come as an array or as hex, where
    // "#00FF00" without alpha reads as opaque. The missing texture and the array holding a string
    // must each cost only their own property.
    Write("Materials/ball.json",
          R"({"shader": "Unlit/Color", "_Color": [1, 0.5, 0, 1], "_OutlineColor": "#00FF00",
              "_Glossiness": 0.25, "_MainTex": "Textures/missing", "_Bad": [1, "x", 3]})");
    auto m = Material::Load("Materials/ball");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), "Unlit/Color");
    EXPECT_FALSE(m->shaderInfo().lit);
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->GetColor("_OutlineColor"), Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->mainTexture(), nullptr);
    EXPECT_FALSE(m->HasProperty("_Bad"));
    EXPECT_TRUE(Log::Contains("Textures/missing"));
    // The same object comes back, so a change made to a loaded material is seen by everyone who
    // loads that path.
    EXPECT_EQ(Material::Load("Materials/ball"), m) << "cached by path";
}

TEST_F(MaterialFiles, DamagedOrMissingFilesGiveNullWithALogLine) {
    Write("Materials/broken.json", "{ not json");
    EXPECT_EQ(Material::Load("Materials/broken"), nullptr);
    // Damaged and absent files both give null; only the log line tells them apart.
    EXPECT_TRUE(Log::Contains("does not parse"));
    EXPECT_EQ(Material::Load("Materials/none"), nullptr);
    EXPECT_TRUE(Log::Contains("no material at 'Materials/none'"));
}

TEST_F(MaterialFiles, TemplatesSetMeshAndMaterial) {
    Write("Materials/red.json", R"({"shader": "Standard", "_Color": [1, 0, 0, 1]})");
    Json tree = Json::parse(R"({"name": "Ball", "components": [
        {"type": "MeshFilter", "mesh": "sphere"},
        {"type": "MeshRenderer", "material": "Materials/red", "emission": [0, 0, 0.5, 1]}]})");
    GameObject* ball = InstantiateJson(tree, "test");
    ASSERT_NE(ball, nullptr);
    auto* renderer = ball->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(ball->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Primitive("sphere"));
    // The inline emission makes a material of its own on top of the file's.
    EXPECT_EQ(renderer->sharedMaterial()->color(), Color::red());
    EXPECT_EQ(renderer->sharedMaterial()->GetColor("_EmissionColor"), Color(0, 0, 0.5f, 1));
    // This load gives the cached material, so an emission written into it by mistake would show
    // here.
    EXPECT_FALSE(Material::Load("Materials/red")->HasProperty("_EmissionColor"));
}
