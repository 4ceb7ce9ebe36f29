// Content packs at start: every pack of the update directory loads before the start goes on, a
// refused one does not hold the start up, and the progress a splash shows runs to 1.
#include <gtest/gtest.h>

#include <fstream>

#include "assets/TypedAssetManagers.h"
#include "tests/game/assets/AssetsFixture.h"

namespace {

class ContentPacksTest : public AssetsTest {};

}  // namespace

TEST_F(ContentPacksTest, WithoutPacksTheStartGoesOnAtOnce) {
    int done = 0;
    ContentPacks::LoadAll([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ContentPacks::Progress(), 1.0f);
    EXPECT_FALSE(ContentPacks::IsLoading());
}

TEST_F(ContentPacksTest, PacksLoadAndAreHeldWhileABrokenOneIsLeftOut) {
    WriteBundle("t_sky", {{"Skins/Sky/BackGround.png",
                           ReadFile(std::filesystem::path(DM_TEST_CONTENT_BUILD) / "Skins/Forest/BackGround.png")}});
    WriteBundle("m_hero", {{"Model/Hero.json", R"({"name": "Hero"})"}});
    WriteBundle("dep_hero", {{"dep_hero.json", Deps({}, {})}});
    std::ofstream(updateDir / "m_broken.aab") << "not a zip";
    std::ofstream(updateDir / "m_bad name.aab") << "x";
    std::ofstream(updateDir / "readme.txt") << "not a pack";
    engine::Log::ClearRecent();
    int done = 0;
    std::vector<float> progress;
    ContentPacks::LoadAll([&] { ++done; });
    for (int i = 0; i < 10 && !done; ++i) {
        progress.push_back(ContentPacks::Progress());
        Frames(1);
    }
    ASSERT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ContentPacks::Progress(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 1.0f);
    const auto loaded = ContentPacks::Loaded();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "hero");
    EXPECT_EQ(loaded[1].name, "sky");
    EXPECT_EQ(LogLinesWith("Load bundle error："), 1);
    EXPECT_EQ(LogLinesWith("'m_bad name.aab' is not a bundle name"), 1);
    // Held for the run: releasing unreferenced assets keeps them, and their paths read from them.
    AssetManager::UnloadAllUnusedAsset();
    EXPECT_TRUE(ModelAssetManager::Singleton()->IsAssetLoaded("hero"));
    EXPECT_TRUE(TextureAssetManager::Singleton()->IsAssetLoaded("sky"));
    EXPECT_TRUE(engine::Resources::ReadBytes("Skins/Sky/BackGround", {".png"}));
}
