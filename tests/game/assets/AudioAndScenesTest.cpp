// The bundle sound manager on the shipped sound bundles, and scenes loaded from bundles.
#include <gtest/gtest.h>

#include "assets/SceneAssets.h"
#include "audio/AudioAssetManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"
#include "tests/game/assets/AssetsFixture.h"

namespace {

// Adds an audio backend choice to the asset fixture, made after the base has set up the engine for
// the test.
class AudioAndScenesTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        engine::AudioSystem::UseBackend(engine::AudioBackendKind::Silent);
    }
    // Looks the manager up at each use, since the base fixture resets the game managers around
    // every test and a kept pointer would go stale.
    static AudioAssetManager& audio() { return *AudioAssetManager::Singleton(); }

    static int ObjectsNamed(const std::string& name) {
        int count = 0;
        // Objects waiting to be destroyed are left out, because they stay in the world until their
        // destruction is carried out.
        engine::World::ForEachObject([&](engine::GameObject& o) { count += o.name == name && !o.destroyPending(); });
        return count;
    }
};

}  // namespace

TEST_F(AudioAndScenesTest, ASoundPlaysFromItsBundleAndGoesBackToThePoolWhenDone) {
    // The name is given in capitals here and looked up in lower case below: both reach the same
    // asset.
    const int64_t id = audio().PlaySound("Merge");
    ASSERT_NE(id, -1);
    EXPECT_TRUE(audio().IsPlaying(id));
    BundleAsset* asset = audio().GetAsset("merge");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->bundleName, "snd_merge.aab");
    // The playing sound holds the one reference, which keeps the asset from being unloaded as
    // unused until playback ends.
    EXPECT_EQ(asset->ReferenceCount(), 1);
    ASSERT_TRUE(static_cast<AudioAsset*>(asset)->ac);
    const float length = static_cast<AudioAsset*>(asset)->ac->length();
    // Frames here last 1/60 s, so this runs the length of the clip plus half a second, leaving
    // time for the manager to notice the end and return the object.
    Frames(static_cast<int>((length + 0.5f) * 60));
    EXPECT_FALSE(audio().IsPlaying(id));
    EXPECT_EQ(asset->ReferenceCount(), 0);
    EXPECT_EQ(audio().IdleCount(), 1u);
}

TEST_F(AudioAndScenesTest, ALoopingSoundStaysUntilItsCallerRemovesIt) {
    const int64_t id = audio().PlaySound("bgm", true);
    ASSERT_NE(id, -1);
    Frames(60 * 6);
    EXPECT_TRUE(audio().IsPlaying(id));
    audio().RemoveSound(id);
    EXPECT_FALSE(audio().IsPlaying(id));
    EXPECT_EQ(audio().GetAsset("bgm")->ReferenceCount(), 0);
}

TEST_F(AudioAndScenesTest, NothingPlaysWhenSwitchedOffNamelessOrMissing) {
    engine::Log::ClearRecent();
    EXPECT_EQ(audio().PlaySound(""), -1);
    // An empty name is reported in the log and yields -1, the same result as for a missing or
    // switched-off sound.
    EXPECT_EQ(LogLinesWith("某处的音效播放参数为空！"), 1);
    EXPECT_EQ(audio().PlaySound("no_such_sound"), -1);
    // The stored flag is inverted: 1 means off and 0 means on, so SetSoundFlag(true) writes 0
    // below.
    engine::PlayerPrefs::SetInt("SoundFlag", 1);
    EXPECT_FALSE(audio().SoundFlag());
    EXPECT_EQ(audio().PlaySound("merge"), -1);
    audio().SetSoundFlag(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundFlag", -1), 0);
    EXPECT_NE(audio().PlaySound("merge"), -1);
}

TEST_F(AudioAndScenesTest, MusicFollowsItsSwitchAndTheStoredVolume) {
    // Stored before the manager is first fetched in this test, so that it finds the value. Volumes
    // are kept as percentages: 40 becomes 0.4.
    engine::PlayerPrefs::SetInt("MusicVolume", 40);
    AudioAssetManager& manager = audio();
    EXPECT_FLOAT_EQ(manager.MusicSource()->volume(), 0.4f);
    manager.PlayBGM("bgm");
    EXPECT_TRUE(manager.MusicSource()->isPlaying());
    EXPECT_EQ(manager.GetAsset("bgm")->ReferenceCount(), 1);
    // Switching off stops the source and stores 1, but the manager still knows its music: StopBGM
    // returns the name afterwards.
    manager.SetMusicFlag(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicFlag", -1), 1);
    EXPECT_FALSE(manager.MusicSource()->isPlaying());
    EXPECT_EQ(manager.StopBGM(), "bgm");
    // A failed start must leave no music asset behind, and the reference on the earlier one must
    // be gone too.
    manager.PlayBGM("no_such_music");
    EXPECT_FALSE(manager.mBgAudioAsset);
    EXPECT_EQ(manager.GetAsset("bgm")->ReferenceCount(), 0);
}

TEST_F(AudioAndScenesTest, ThePoolKeepsTwelveIdleObjectsAndDestroysTheThirteenth) {
    std::vector<engine::GameObject*> objects;
    // The pool is empty at first, so this makes 13 new objects, one more than it will keep.
    for (int i = 0; i < 13; ++i) objects.push_back(audio().getFromPool());
    EXPECT_EQ(ObjectsNamed("audio"), 13);
    for (engine::GameObject* object : objects) audio().addToPool(object);
    EXPECT_EQ(audio().IdleCount(), 12u);
    EXPECT_EQ(ObjectsNamed("audio"), 12);
    // Destroying the manager also removes the idle objects it kept in the world.
    audio().Destroy();
    EXPECT_EQ(ObjectsNamed("audio"), 0);
}

TEST_F(AudioAndScenesTest, ASceneLoadsFromItsBundleWithProgressEndingAtOne) {
    WriteBundle("s_extra", {{"Scenes/Extra.json", R"({"name": "Extra", "objects": [{"name": "Extra"}]})"}});
    // The dependency list of a scene is a bundle of its own, written here with nothing in it.
    WriteBundle("dep_extra", {{"dep_extra.json", Deps({}, {})}});
    std::vector<float> progress;
    int completed = 0;
    auto load = [&] {
        progress.clear();
        // Remembers the count so that the loop ends on the completion of this load, the second
        // time round as well. The limit of ten frames turns a load that never ends into a failure
        // instead of a hang.
        const int before = completed;
        SceneAssetManager::Singleton()->LoadScene(
            "Extra", [&](float p) { progress.push_back(p); }, [&] { ++completed; });
        for (int i = 0; i < 10 && completed == before; ++i) Frames(1);
    };
    load();
    ASSERT_EQ(completed, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The first report may be at most 0.7, with a small margin for float rounding, so the progress
    // cannot consist of a lone 1.0.
    EXPECT_LE(progress.front(), 0.7f + 1e-6f);
    EXPECT_EQ(ObjectsNamed("Extra"), 1);
    // Loading it again unloads it first: still one.
    load();
    ASSERT_EQ(completed, 2);
    EXPECT_EQ(ObjectsNamed("Extra"), 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    engine::Log::ClearRecent();
    // Scenes cannot be loaded through the general Load: it returns nothing and points to LoadScene
    // in the log.
    EXPECT_FALSE(SceneAssetManager::Singleton()->Load("Extra"));
    EXPECT_EQ(LogLinesWith("Load scene error,use LoadScene function!!"), 1);
}
