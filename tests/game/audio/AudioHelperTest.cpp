/*
 * Checks how sounds are played through reusable sources and how the music is kept on a single one.
 * Play takes an idle source from the cache list of that name, or makes a new object, and the
 * source returns to the list once the given number of seconds has passed. The tests move time on
 * with the engine and then compare the silent output's records, the live objects and the cache.
 * The sound flag and the ad flag in GameData decide whether calls have an effect, so the managers
 * are reset around each test.
 */
#include "audio/AudioHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "boot/ComponentTypes.h"
#include "data/GameData.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {

class AudioHelperTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ResetGameManagers();
    }
    void TearDown() override {
        ResetGameManagers();
        AudioTest::TearDown();
    }

    static AudioHelper& audio() { return *AudioHelper::Singleton(); }

    // Each match adds 1, as the comparison and the && are evaluated before the +=. Objects waiting
    // to be destroyed don't count.
    static int ObjectsNamed(const std::string& name) {
        int count = 0;
        World::ForEachObject([&](GameObject& o) { count += o.name == name && !o.destroyPending(); });
        return count;
    }
    std::vector<const PlayRecord*> PlayingNamed(const std::string& name) {
        std::vector<const PlayRecord*> out;
        for (const PlayRecord* r : silent().Playing())
            if (r->settings.label == name) out.push_back(r);
        return out;
    }
};

}  // namespace

TEST_F(AudioHelperTest, EverySoundHasATemplateWithItsClip) {
    for (const char* name : {"button", "return", "merge", "supermerge", "CoinBallmerge", "UnlockBall", "explosion",
                             "levelup", "lucky", "luckyreward", "bestScore", "bgm"}) {
        SCOPED_TRACE(name);
        AudioSource* source = audio().GetAudioSource(name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->gameObject()->name, name);
        ASSERT_TRUE(source->clip());
        EXPECT_EQ(source->clip()->frequency(), 44100);
        EXPECT_GT(source->clip()->length(), 0.05f);
        EXPECT_EQ(source->loop(), std::string(name) == "bgm");
        EXPECT_FALSE(source->isPlaying());  // sounds start when asked, not when made
    }
    // The music bed joins its end to its start without a click.
    auto music = AudioClip::Load("Audio/bgm");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->samples().front(), music->samples().back(), 0.01f);
}

TEST_F(AudioHelperTest, PlaysOfOneNameUseSeparateSourcesThatComeBackForReuse) {
    audio().Play("merge", 1, 1);
    // The first play is still running, so its source can't be shared and a second object is made.
    audio().Play("merge", 1, 1);
    ASSERT_EQ(PlayingNamed("merge").size(), 2u);
    EXPECT_EQ(ObjectsNamed("merge"), 2);

    // Both plays were given 1 second, so after 1.1 both sources are back in the list, switched off
    // but not destroyed.
    Engine::RunSeconds(1.1f);
    ASSERT_EQ(audio().cache["merge"].size(), 2u);
    for (auto& idle : audio().cache["merge"]) EXPECT_FALSE(idle->gameObject()->activeSelf());

    // This play takes one of the two idle sources: the list drops from 2 to 1 while the object
    // count stays at 2.
    audio().Play("merge", 1, 1);
    EXPECT_EQ(ObjectsNamed("merge"), 2);  // no new object
    EXPECT_EQ(audio().cache["merge"].size(), 1u);
    EXPECT_EQ(PlayingNamed("merge").size(), 1u);
}

TEST_F(AudioHelperTest, SoundPlaysAtThePitchAskedAndGetsItsOwnPitchBack) {
    audio().Play("levelup", 1.5f, 5);
    ASSERT_EQ(PlayingNamed("levelup").size(), 1u);
    EXPECT_FLOAT_EQ(PlayingNamed("levelup")[0]->settings.pitch, 1.5f);
    // The pitch is set on the source itself, so it must be back at 1 when the source is idle, or
    // the next play to reuse it could inherit 1.5.
    Engine::RunSeconds(5.1f);
    ASSERT_EQ(audio().cache["levelup"].size(), 1u);
    EXPECT_FLOAT_EQ(audio().cache["levelup"][0]->pitch(), 1);
}

TEST_F(AudioHelperTest, MusicRestartsFromTheStartOnOneSource) {
    audio().PlayBGM("bgm");
    Engine::RunSeconds(2);
    ASSERT_TRUE(audio().bgm);
    EXPECT_NEAR(audio().bgm->time(), 2, 0.05f);

    // Starting the same music again rewinds the existing source from about 2 seconds to 0 and does
    // not layer a second one over it.
    audio().PlayBGM("bgm");
    EXPECT_TRUE(audio().bgm->isPlaying());
    EXPECT_FLOAT_EQ(audio().bgm->time(), 0);
    EXPECT_EQ(ObjectsNamed("bgm"), 1);
    EXPECT_EQ(PlayingNamed("bgm").size(), 1u);
    Engine::RunSeconds(20);  // past the end of the bed: it loops
    EXPECT_TRUE(audio().bgm->isPlaying());

    audio().StopBGM();
    EXPECT_FALSE(audio().bgm->isPlaying());
}

TEST_F(AudioHelperTest, SoundSwitchSilencesEverythingAndRestartsTheMusic) {
    GameData& data = *GameData::Singleton();
    audio().PlayBGM("bgm");
    Engine::RunSeconds(1);

    data.setAudioToggle(false);
    EXPECT_TRUE(silent().Playing().empty());
    // Calls made while the sound is off are dropped, not queued. The single "merge" counted at the
    // end of the test is the one played after switching back on.
    audio().Play("merge", 1, 1);
    audio().PlayBGM("bgm");
    Engine::RunSeconds(0.5f);
    EXPECT_TRUE(silent().Playing().empty());

    data.setAudioToggle(true);
    ASSERT_EQ(PlayingNamed("bgm").size(), 1u);
    EXPECT_FLOAT_EQ(audio().bgm->time(), 0);
    audio().Play("merge", 1, 1);
    EXPECT_EQ(PlayingNamed("merge").size(), 1u);
}

TEST_F(AudioHelperTest, MutedFacadeStillStopsRunningMusic) {
    GameData& data = *GameData::Singleton();
    audio().PlayBGM("bgm");
    audio().Play("bestScore", 1, 12);
    // The first round has the sound flag off and no ad, the second has the flag on and an ad
    // showing, so each condition is shown to mute on its own.
    for (bool adShowing : {false, true}) {
        SCOPED_TRACE(adShowing);
        // Writing the field skips setAudioToggle, which would silence what is playing. The music
        // and "bestScore" must still be running for the checks below.
        data._audioToggle = adShowing;  // the flag alone, as the level controller sets it at start
        data.isAdShow = adShowing;
        const size_t records = silent().records().size();
        audio().Play("merge", 1, 1);
        audio().Stop("bestScore");
        EXPECT_EQ(silent().records().size(), records);
        EXPECT_EQ(PlayingNamed("bestScore").size(), 1u);  // Stop is muted too
    }
    // The ad flag is still set here, yet stopping the music works, unlike Stop for a named sound.
    audio().StopBGM();
    EXPECT_TRUE(PlayingNamed("bgm").empty());
}

TEST_F(AudioHelperTest, StopSilencesTheNamedSoundWhichStillComesBack) {
    audio().Play("bestScore", 1, 12);
    Engine::RunSeconds(0.5f);
    audio().Stop("bestScore");
    EXPECT_TRUE(PlayingNamed("bestScore").empty());
    // Stop ends the sound but does not return the source early. It comes back only when the 12
    // seconds given to Play have run out, which the 0.5 + 12 seconds run here covers.
    EXPECT_TRUE(audio().cache["bestScore"].empty());
    Engine::RunSeconds(12);
    EXPECT_EQ(audio().cache["bestScore"].size(), 1u);
}

TEST_F(AudioHelperTest, IdleListKeepsFiftyOneSourcesAndDestroysTheRest) {
    std::vector<AudioSource*> sources;
    // All 52 are taken before any is put back, so none is reused and they are separate objects.
    for (int i = 0; i < 52; ++i) sources.push_back(audio().GetAudioSource("button"));
    for (AudioSource* source : sources) audio().PutAudioSource("button", source);
    // The list may grow one past kMaxIdleSources, to 51, so only the last of the 52 sources is
    // destroyed.
    EXPECT_EQ(audio().cache["button"].size(), AudioHelper::kMaxIdleSources + 1);
    Engine::RunFrames(1);
    EXPECT_EQ(ObjectsNamed("button"), 51);
}

TEST_F(AudioHelperTest, MissingTemplateIsLoggedAndPlaysNothing) {
    audio().Play("nosuch", 1, 1);
    audio().PlayBGM("nosuch");
    EXPECT_TRUE(Log::Contains("load res error:Audio/nosuch"));
    EXPECT_TRUE(silent().records().empty());
    EXPECT_FALSE(audio().bgm);
}

TEST_F(AudioHelperTest, SourcesGoneWithTheSceneAreReplaced) {
    audio().Play("merge", 1, 1);
    audio().PlayBGM("bgm");
    Engine::RunSeconds(1.1f);
    ASSERT_EQ(audio().cache["merge"].size(), 1u);
    // The cache list and the music field still refer to sources whose objects are now gone. The
    // next plays must notice this and make new ones.
    World::Clear();  // what a scene load does to them

    audio().Play("merge", 1, 1);
    audio().PlayBGM("bgm");
    EXPECT_EQ(PlayingNamed("merge").size(), 1u);
    EXPECT_EQ(PlayingNamed("bgm").size(), 1u);
}
