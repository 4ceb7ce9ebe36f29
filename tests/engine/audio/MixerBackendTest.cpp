// The real SDL2_mixer backend on SDL's dummy sound driver: the mixer runs and consumes samples, but
// nothing reaches a speaker.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/MixerAudioBackend.h"

using namespace engine;

namespace {

// Builds a mono square wave of 50 samples a period, which at 22050 Hz is 441 Hz. The length is cut
// to whole samples, so Tone(0.01f) holds 220.
std::shared_ptr<const AudioClip> Tone(float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 50 < 25) ? 0.2f : -0.2f;
    return AudioClip::Create("tone", 1, 22050, std::move(samples));
}

class MixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its sound driver from the environment when audio is opened, so this has to
        // come before Open. The last argument overwrites a value already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = MixerAudioBackend::Open();
        ASSERT_TRUE(backend) << "the dummy sound driver did not open";
    }
    std::unique_ptr<MixerAudioBackend> backend;
};

}  // namespace

TEST_F(MixerBackendTest, VoicesPlayBeyondTheFirstChannelsAndStop) {
    auto clip = Tone(1);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) {
        // Looping keeps each voice alive until it is stopped, so the count of 40 does not depend
        // on timing. SDL_mixer starts with 8 channels, so 40 voices need more to be allocated.
        VoiceSettings settings{.volume = 0.5f, .pitch = i % 2 ? 1.5f : 1.0f, .loop = true, .label = "many"};
        voices.push_back(backend->Start(clip, settings));
        ASSERT_NE(voices.back(), 0);
    }
    EXPECT_EQ(Mix_Playing(-1), 40);
    backend->SetVolume(voices[0], 1);
    backend->SetPaused(true);
    backend->SetPaused(false);
    for (VoiceId voice : voices) backend->Stop(voice);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackendTest, StoppingAFinishedVoiceLeavesItsChannelsNextVoicePlaying) {
    auto blip = Tone(0.01f);
    const VoiceId finished = backend->Start(blip, VoiceSettings{.label = "blip"});
    ASSERT_NE(finished, 0);
    // The driver consumes samples in its own time, so this polls for up to 100 waits of 10 ms.
    for (int i = 0; i < 100 && Mix_Playing(-1) > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Mix_Playing(-1), 0) << "the blip never finished";

    // The music takes the free channel; the late stop of the blip must not cut it.
    const VoiceId music = backend->Start(Tone(1), VoiceSettings{.loop = true, .startSeconds = 0.5f, .label = "music"});
    ASSERT_NE(music, 0);
    backend->Stop(finished);
    EXPECT_EQ(Mix_Playing(-1), 1);
    backend->Stop(music);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackendTest, OneShotFromAPositionNearTheEndStillStarts) {
    auto clip = Tone(0.5f);
    // About two of the 11025 frames remain at 0.4999 s. The next start asks for 10 s, far past the
    // end of the half-second clip, and must still return a voice.
    EXPECT_NE(backend->Start(clip, VoiceSettings{.pitch = 0.05f, .startSeconds = 0.4999f, .label = "tail"}), 0);
    EXPECT_NE(backend->Start(clip, VoiceSettings{.pitch = 4.0f, .startSeconds = 10, .label = "past"}), 0);
    // Closing the device with voices still on it frees them.
    backend.reset();
}
