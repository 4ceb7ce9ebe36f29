/*
 * Plays AudioSource components through the silent backend and compares what a source reports with
 * the play records the backend keeps. Sound moves on as the tests run engine frames, so measured
 * times get a tolerance of one and a half frames. The number of records shows whether a voice
 * carried on or a new one was started, and the last record holds the settings most recently
 * played.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

TEST_F(AudioTest, OneShotEndsWhenItsClipRunsOutAtItsPitch) {
    struct Case {
        float pitch, seconds;
    };
    for (Case c : {Case{1, 1}, Case{2, 0.5f}, Case{0.5f, 2}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* source = Source(Clip(1));
        source->SetPitch(c.pitch);
        source->Play();
        ASSERT_TRUE(source->isPlaying());
        // The clip lasts its length divided by the pitch: 1 s at pitch 2 takes 0.5 s. A source
        // that never stopped would fail here at the helper's 10 s limit instead of hanging the
        // test.
        EXPECT_NEAR(SecondsUntilStopped(*source), c.seconds, 1.5f * kFrame);
        EXPECT_FLOAT_EQ(source->time(), 0);

        const PlayRecord& record = silent().records().back();
        EXPECT_FALSE(record.playing);
        EXPECT_FLOAT_EQ(record.settings.pitch, c.pitch);
        EXPECT_EQ(record.settings.label, "speaker");
        EXPECT_NEAR(record.playedSeconds, c.seconds, 1.5f * kFrame);
    }
}

TEST_F(AudioTest, LoopWrapsItsPositionAndKeepsPlaying) {
    AudioSource* source = Source(Clip(1), true);
    source->Play();
    Engine::RunSeconds(2.5f);
    EXPECT_TRUE(source->isPlaying());
    // 2.5 s over a 1 s clip is two full passes and half of a third.
    EXPECT_NEAR(source->time(), 0.5f, 1.5f * kFrame);
    EXPECT_EQ(silent().records().size(), 1u);  // one voice all along, no restarts at the seam
    EXPECT_TRUE(silent().records().back().settings.loop);
}

TEST_F(AudioTest, SoundsPlayOnRealTimeWhenTheGameIsStopped) {
    Time::SetTimeScale(0);
    AudioSource* source = Source(Clip(1));
    source->Play();
    EXPECT_NEAR(SecondsUntilStopped(*source), 1.0f, 1.5f * kFrame);
}

TEST_F(AudioTest, OnlyActiveSourcesPlay) {
    AudioSource* source = Source(Clip(1), true);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Deactivating the object ends the voice in the backend too, even for a loop.
    EXPECT_FALSE(silent().records().back().playing);

    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("AudioSource on 'speaker' cannot play while its object is inactive"));
    // The refused Play must not reach the backend, so the count stays at one.
    EXPECT_EQ(silent().records().size(), 1u);

    source->gameObject()->SetActive(true);
    source->Play();
    // The looping voice has to end with its object, before another frame runs. The source is gone
    // from here on, so the checks go through the backend and the system.
    DestroyImmediate(source->gameObject());
    EXPECT_TRUE(silent().Playing().empty());
    Engine::RunFrames(2);
    EXPECT_EQ(Engine::System<AudioSystem>().playingCount(), 0u);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithEveryActivation) {
    AudioSource* source = Source(Clip(1));
    // The object is already active when the flag is set, so it takes an off and on cycle to
    // trigger the start.
    source->playOnAwake = true;
    source->gameObject()->SetActive(false);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, ChangesWhilePlayingContinueFromThePosition) {
    AudioSource* source = Source(Clip(1));
    source->Play();
    Engine::RunSeconds(0.5f);
    source->SetPitch(2);
    // A pitch change on a playing source ends its voice and starts a second one at the same
    // position.
    ASSERT_EQ(silent().records().size(), 2u);
    EXPECT_FALSE(silent().records()[0].playing);
    const PlayRecord& faster = silent().records()[1];
    EXPECT_NEAR(faster.settings.startSeconds, 0.5f, 1.5f * kFrame);
    EXPECT_FLOAT_EQ(faster.settings.pitch, 2);
    // Half a second of the clip is left, which pitch 2 plays in 0.25 s.
    EXPECT_NEAR(SecondsUntilStopped(*source), 0.25f, 1.5f * kFrame);

    // Play restarts a playing source from the start; a stopped one starts where SetTime put it.
    source->Play();
    // Moves the position off 0, so that the restart below can be seen.
    Engine::RunSeconds(0.3f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0);
    EXPECT_FLOAT_EQ(silent().records().back().settings.startSeconds, 0);
    source->Stop();
    source->SetTime(0.75f);
    source->Play();
    EXPECT_FLOAT_EQ(silent().records().back().settings.startSeconds, 0.75f);
}

TEST_F(AudioTest, SettingsAreHeldToWhatCanPlay) {
    AudioSource* source = Source(Clip(1));
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    source->SetVolume(-1);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    source->SetPitch(0);
    EXPECT_FLOAT_EQ(source->pitch(), AudioSource::kMinPitch);
    // NaN compares false with any bound, so it needs its own case: it gives the normal pitch 1,
    // not the minimum.
    source->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(source->pitch(), 1);
    // Past the end of the 1 s clip; the position must land inside it, wherever that is.
    source->SetTime(5);
    EXPECT_LT(source->time(), 1);

    AudioSource* empty = Source(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(Log::Contains("has no clip to play"));
}

TEST_F(AudioTest, ListenerScalesEveryVolumeAndPauseHoldsThePosition) {
    AudioSource* source = Source(Clip(1), true);
    source->SetVolume(0.5f);
    AudioListener::SetVolume(0.5f);
    source->Play();
    // Source and listener volumes multiply: 0.5 * 0.5. Raising the listener to 1 while the sound
    // plays must reach the backend as 0.5.
    EXPECT_FLOAT_EQ(silent().records().back().settings.volume, 0.25f);
    AudioListener::SetVolume(1);
    EXPECT_FLOAT_EQ(silent().records().back().settings.volume, 0.5f);

    Engine::RunSeconds(0.2f);
    AudioListener::SetPause(true);
    EXPECT_TRUE(silent().paused());
    const float held = source->time();
    Engine::RunSeconds(0.5f);
    // Half a second of frames passes under pause without moving the position.
    EXPECT_FLOAT_EQ(source->time(), held);
    AudioListener::SetPause(false);
    Engine::RunSeconds(0.2f);
    // About 0.4 s played in total stays short of the loop's wrap at 1 s, so a later position is
    // also a larger one.
    EXPECT_GT(source->time(), held);
}

TEST_F(AudioTest, SecondListenerIsReported) {
    GameObject::Create("camera")->AddComponent<AudioListener>();
    // One listener is normal and must not be reported.
    EXPECT_FALSE(Log::Contains("audio listeners are active"));
    GameObject::Create("other camera")->AddComponent<AudioListener>();
    EXPECT_TRUE(Log::Contains("2 audio listeners are active"));
}
