// Loading bundle assets: states, callbacks, progress, references and unloading, on the bundles the
// build ships and on bundles written into the update directory.
#include <gtest/gtest.h>

#include "assets/AssetComponents.h"
#include "assets/TypedAssetManagers.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "framework/CoroutineManager.h"
#include "tests/game/assets/AssetsFixture.h"

namespace {

// Works on shipped bundles where real content matters, and on the invented hero where the number
// of dependencies does.
class BundleAssetTest : public AssetsTest {
protected:
    static ModelAssetManager& models() { return *ModelAssetManager::Singleton(); }
    static TextureAssetManager& textures() { return *TextureAssetManager::Singleton(); }

    // A model "hero" whose dependency list names two sprites and one mesh, all in the update directory.
    void WriteHero() {
        // The model and its list are separate bundles, both named after the lower-cased asset. The
        // list gives bare names, which the sprite and mesh managers turn into sp_ and ms_ bundles.
        WriteBundle("m_hero", {{"Model/Hero.json", R"({"name": "Hero"})"}});
        WriteBundle("dep_hero", {{"dep_hero.json", Deps({"wing", "tail"}, {"body"})}});
        WriteBundle("sp_wing", {{"Sprites/wing.json", "{}"}});
        WriteBundle("sp_tail", {{"Sprites/tail.json", "{}"}});
        WriteBundle("ms_body", {{"Meshes/body.json", "{}"}});
    }
};

}  // namespace

TEST_F(BundleAssetTest, EachManagerNamesItsBundlesAfterTheLowerCasedName) {
    // The bundle names a manager should derive from "Hero". An empty dep stands for a kind of
    // asset that has no dependency list.
    struct Case {
        AssetManager* manager;
        const char* bundle;
        const char* dep;
    };
    const Case cases[] = {
        {ModelAssetManager::Singleton(), "m_hero", "dep_hero"},
        {EffectAssetManager::Singleton(), "eft_hero", "dep_hero"},
        {TextureAssetManager::Singleton(), "t_hero", ""},
        {AnimationClipAssetManager::Singleton(), "c_hero", ""},
        {MeshAssetManager::Singleton(), "ms_hero", ""},
        {SpriteAssetManager::Singleton(), "sp_hero", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        // Creates the record without loading anything, so it works although no hero bundle exists
        // in this test. Names differing just in case give the same record.
        BundleAsset* asset = c.manager->getOrCreateResourceRefObj("Hero");
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset, c.manager->getOrCreateResourceRefObj("hero"));
        EXPECT_EQ(asset, c.manager->GetAsset("HERO"));
        EXPECT_EQ(asset->bundleName, c.bundle);
        EXPECT_EQ(asset->depBundleName, c.dep);
        EXPECT_EQ(asset->GetCreator(), c.manager);
        EXPECT_EQ(asset->ResState(), AssetLoadingState::Unload);
    }
    EXPECT_EQ(AssetManager::getResourceMgr(ResourceType::Model), ModelAssetManager::Singleton());
    EXPECT_EQ(AssetManager::getResourceMgr(ResourceType::Sprite), SpriteAssetManager::Singleton());
}

TEST_F(BundleAssetTest, ASkinLoadsWithItsTextureIntoItsMaterialAndServesItsPaths) {
    BundleAsset* asset = models().Load("ballWood");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->ResState(), AssetLoadingState::Loaded);
    // Loading does not take a reference; whoever uses the asset has to add one, or it counts as
    // unused.
    EXPECT_EQ(asset->ReferenceCount(), 0);
    const BundleAsset::MainObject main = asset->GetMainAsset();
    auto* prefab = std::get_if<std::shared_ptr<const engine::Prefab>>(&main);
    ASSERT_TRUE(prefab && *prefab);
    EXPECT_EQ((*prefab)->path, "Model/ballWood");
    // Its texture bundle is held by the model.
    ASSERT_EQ(asset->refAssets.size(), 1u);
    // The texture is not loaded by the test: it came in as a dependency, and the model holds one
    // reference on it until it is unloaded.
    BundleAsset* texture = asset->refAssets[0];
    EXPECT_EQ(texture, textures().GetAsset("ballwood"));
    EXPECT_EQ(texture->ReferenceCount(), 1);
    // The material is fetched by its own path, which shows that the load put the texture into the
    // shared material and not into a private copy.
    auto material = engine::Material::Load("Materials/Skins/ballWood");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mainTexture(), static_cast<TextureAsset*>(texture)->texture);
    // While loaded, the resource path reads from the bundle.
    std::string where;
    ASSERT_TRUE(engine::Resources::ReadBytes("Model/ballWood", {".json"}, &where));
    EXPECT_NE(where.find("m_ballwood.aab:Model/ballWood.json"), std::string::npos) << where;

    // Unloading gives back the reference on the texture and takes the bundle out of the resource
    // lookup, so the same path is served from outside any bundle again.
    asset->Unload();
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Unload);
    EXPECT_EQ(texture->ReferenceCount(), 0);
    ASSERT_TRUE(engine::Resources::ReadBytes("Model/ballWood", {".json"}, &where));
    EXPECT_EQ(where.find(".aab"), std::string::npos) << where;
}

TEST_F(BundleAssetTest, AsyncCallbacksAccumulateAndRunOnceInOrder) {
    std::vector<std::string> calls;
    models().AsyncLoad("ballWood", BundleAsset::AssetCallback([&](BundleAsset*) { calls.push_back("first"); }));
    BundleAsset* asset = models().GetAsset("ballwood");
    // The id of the running load task; it is -1 while there is none, as checked at the end.
    const int64_t task = asset->asyncCoroId;
    EXPECT_NE(task, -1);
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Loading);
    // A second request while loading, with other capitals and the other kind of callback: it joins
    // the queue of the same asset.
    models().AsyncLoad(
        "BallWood", BundleAsset::ObjectCallback([&](const BundleAsset::MainObject& main) {
            calls.push_back(std::holds_alternative<std::shared_ptr<const engine::Prefab>>(main) ? "second" : "wrong");
        }));
    EXPECT_EQ(asset->asyncCoroId, task);  // one task for both
    Frames(5);
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Loaded);
    // Both callbacks ran in the order of the requests, whatever their kind.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(asset->asyncCoroId, -1);
    // On a loaded asset the callback runs at once.
    models().AsyncLoad("ballWood", BundleAsset::AssetCallback([&](BundleAsset*) { calls.push_back("third"); }));
    // No frame has passed since the request, so the callback ran inside AsyncLoad. Callers must be
    // ready for that.
    EXPECT_EQ(calls.back(), "third");
    Frames(3);
    // The frames in between would reveal a callback that was kept and run again.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(BundleAssetTest, AsyncProgressIsOneStepPerDependencyAndTheMainBundle) {
    WriteHero();
    // Creates the record first, because the progress callback must be in place before the load
    // starts.
    BundleAsset* asset = models().getOrCreateResourceRefObj("Hero");
    std::vector<float> progress;
    asset->asyncLoadProcess = [&](float p) { progress.push_back(p); };
    int frames = 0;
    bool done = false;
    asset->AsyncLoad(BundleAsset::AssetCallback([&](BundleAsset*) { done = true; }));
    // The limit ends the loop if the load never completes; the assertion after it then fails.
    while (!done && frames < 20) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(done);
    // Two sprites, one mesh and the main bundle are four steps, so each is worth 1 / 4 = 0.25.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(frames, 4);  // a frame after each dependency, one for the main bundle
    EXPECT_EQ(asset->refAssets.size(), 3u);
    EXPECT_EQ(SpriteAssetManager::Singleton()->GetAsset("wing")->ReferenceCount(), 1);
    EXPECT_EQ(MeshAssetManager::Singleton()->GetAsset("body")->ReferenceCount(), 1);
}

TEST_F(BundleAssetTest, ASyncLoadDuringAnAsyncLoadCancelsItAndLoadsAtOnce) {
    WriteHero();
    int called = 0;
    BundleAsset* asset = models().AsyncLoad("hero", BundleAsset::AssetCallback([&](BundleAsset*) { ++called; }));
    // One frame takes the load just past its first dependency of three, so it is interrupted with
    // part of its work done.
    Frames(1);
    ASSERT_EQ(asset->ResState(), AssetLoadingState::Loading);
    const int64_t task = asset->asyncCoroId;
    // Takes over from the running task: it cancels it, loads everything before returning and still
    // serves the callback queued by the asynchronous request.
    asset->Load();
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Loaded);
    EXPECT_EQ(asset->asyncCoroId, -1);
    // The id was saved above because the asset has already reset its own to -1.
    EXPECT_FALSE(CoroutineManager::Singleton()->HasTask(task));
    EXPECT_EQ(called, 1);
    // The dependencies are held once, not once per start.
    EXPECT_EQ(asset->refAssets.size(), 3u);
    EXPECT_EQ(SpriteAssetManager::Singleton()->GetAsset("wing")->ReferenceCount(), 1);
    // Further frames would show a cancelled task that still ran on, by a second call or a changed
    // state.
    Frames(5);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Loaded);
}

TEST_F(BundleAssetTest, ReferenceCountsNeverGoBelowZeroAndOnlyCountWhileLoaded) {
    // The record exists but is not loaded, which is the state the first AddRef is tried in.
    BundleAsset* asset = textures().getOrCreateResourceRefObj("ballWood");
    asset->AddRef();
    EXPECT_EQ(asset->ReferenceCount(), 0);  // unloaded: ignored
    textures().Load("ballWood");
    // The count is already 0 here, so one release too many must leave it there instead of going
    // negative.
    asset->RemoveRef();
    EXPECT_EQ(asset->ReferenceCount(), 0);
    // The manager's own calls find the asset by name and ignore case, so both of these count on
    // the same record.
    textures().addRef("BALLWOOD");
    textures().addRef("ballwood");
    EXPECT_EQ(asset->ReferenceCount(), 2);
    textures().RemoveRef("ballWood");
    EXPECT_EQ(asset->ReferenceCount(), 1);
    textures().addRef("nothing");  // absent: nothing happens
    EXPECT_FALSE(textures().GetAsset("nothing"));
}

TEST_F(BundleAssetTest, UnloadingTheUnreferencedKeepsHeldAssetsAndAllowsLoadingAgain) {
    BundleAsset* held = textures().Load("ballWood");
    BundleAsset* loose = textures().Load("ballCandy");
    // The only difference between the two textures: a reference marks the first as in use, while
    // the other is loaded with a count of 0.
    held->AddRef();
    AssetManager::UnloadAllUnusedAsset();
    EXPECT_TRUE(textures().IsAssetLoaded("ballWood"));
    EXPECT_FALSE(textures().IsAssetLoaded("ballCandy"));
    EXPECT_EQ(loose->ResState(), AssetLoadingState::Unload);
    // Unloading keeps the record, so pointers to it stay valid and a new load fills the same
    // object.
    EXPECT_EQ(textures().Load("ballcandy"), loose);
    EXPECT_TRUE(textures().IsAssetLoaded("ballCandy"));
    ASSERT_TRUE(static_cast<TextureAsset*>(loose)->texture);
}

TEST_F(BundleAssetTest, AnAsyncTextureLoadCompletesOnceItsTextureIsOut) {
    std::shared_ptr<engine::Texture2D> texture;
    // The callback receives a variant. The pointer stays empty if it holds another type, and the
    // assertion on it below then fails.
    textures().AsyncLoad("ballGold", BundleAsset::ObjectCallback([&](const BundleAsset::MainObject& main) {
                             if (auto* t = std::get_if<std::shared_ptr<engine::Texture2D>>(&main)) texture = *t;
                         }));
    EXPECT_FALSE(texture);
    Frames(2);
    ASSERT_TRUE(texture);
    EXPECT_GT(texture->width(), 0);
}

TEST_F(BundleAssetTest, TheUpdateDirectoryComesBeforeThePackage) {
    // Has the name of a shipped bundle but a different prefab name inside, which tells the two
    // sources apart after loading.
    WriteBundle("m_ballwood", {{"Model/ballWood.json", R"({"name": "fromUpdate"})"}});
    BundleAsset* asset = models().Load("ballWood");
    ASSERT_EQ(asset->ResState(), AssetLoadingState::Loaded);
    EXPECT_EQ(static_cast<TemplateAsset*>(asset)->prefab->root["name"], "fromUpdate");
    // Its dependencies still come from the package.
    EXPECT_EQ(asset->refAssets.size(), 1u);
}

TEST_F(BundleAssetTest, ADamagedBundleIsRefusedWithOneLineAndThePackageContentStays) {
    const std::string good = ReadFile(IOTools::GetPackageResPath("m_ballwood.aab"));
    // Without its last 30 bytes the file lacks the end record of the zip format, so it cannot be
    // opened as an archive. It still comes before the intact package bundle in the lookup.
    std::ofstream(updateDir / "m_ballwood.aab", std::ios::binary) << good.substr(0, good.size() - 30);
    engine::Log::ClearRecent();
    bool called = false;
    BundleAsset* asset = models().Load("ballWood");
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Unload);
    // The failure is reported once and names the file, as the next check shows. The log was
    // cleared above so that earlier lines do not count.
    EXPECT_EQ(LogLinesWith("Load bundle error："), 1);
    EXPECT_EQ(LogLinesWith("m_ballwood.aab"), 1);
    // Nothing of it stays mounted: its texture was let go and the shipped template is in use.
    EXPECT_TRUE(asset->refAssets.empty());
    // The record of the texture may remain, but the failed model must have given back its
    // reference on it.
    EXPECT_FALSE(textures().GetAsset("ballwood")->ReferenceCount());
    std::string where;
    ASSERT_TRUE(engine::Resources::ReadBytes("Model/ballWood", {".json"}, &where));
    EXPECT_EQ(where.find(".aab"), std::string::npos);
    // An asynchronous load of it drops its callbacks without calling them.
    models().AsyncLoad("ballWood", BundleAsset::AssetCallback([&](BundleAsset*) { called = true; }));
    Frames(4);
    EXPECT_FALSE(called);
    // The asynchronous path has its own message, so this line cannot stem from the synchronous
    // attempt above.
    EXPECT_EQ(LogLinesWith("加载bundle出错:m_ballwood.aab"), 1);
}

TEST_F(BundleAssetTest, ADamagedDependencyListRefusesTheWholeAsset) {
    WriteBundle("m_hero", {{"Model/Hero.json", R"({"name": "Hero"})"}});
    // The entry tries to climb out of the folder with "..", which is not a bundle name. One bad
    // name rejects the list, and with it the model.
    WriteBundle("dep_hero", {{"dep_hero.json", R"({"allSpriteDeps": ["../../etc"]})"}});
    engine::Log::ClearRecent();
    BundleAsset* asset = models().Load("hero");
    EXPECT_EQ(asset->ResState(), AssetLoadingState::Unload);
    EXPECT_EQ(LogLinesWith("dependency bundle"), 1);
    // The model bundle itself was intact, yet its content must not be reachable when its
    // dependencies were refused.
    EXPECT_FALSE(engine::Resources::ReadBytes("Model/Hero", {".json"}));
}

TEST_F(BundleAssetTest, AHolderComponentKeepsAReferenceWhileItsObjectLives) {
    // The component type must be known before the JSON is instantiated, or the holder in it could
    // not be created.
    RegisterAssetComponents();
    // The asset has to be loaded before the object exists, since references added to an unloaded
    // asset are ignored.
    models().Load("ballWood");
    auto tree = engine::ParseJson(R"({"name": "skin", "components": [
        {"type": "InstanceAssetRefHolder", "resType": 1, "assetName": "BallWood"}]})");
    engine::GameObject* object = engine::InstantiateJson(*tree, "test");
    ASSERT_TRUE(object);
    EXPECT_EQ(models().GetAsset("ballwood")->ReferenceCount(), 1);
    // Destroys the object within the call, so the reference is given back before the next line
    // without running a frame.
    engine::DestroyImmediate(object);
    EXPECT_EQ(models().GetAsset("ballwood")->ReferenceCount(), 0);
}
