#pragma once
// Plays voices on the sound card through SDL2_mixer: each voice is one mixer channel playing the
// clip rendered for the device at the voice's pitch. Renders are shared between voices of one clip
// and pitch while the clip lives. The mixer works in 32-bit float, so the sum of all voices reaches
// the master stage (MasterLimiter) whole and leaves it below full scale. Each start is logged with
// its place in the output, which lets a recording of the output be lined up with the game.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the default sound device; null (logged) when there is none.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    const char* name() const override { return "SDL2_mixer"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override;

private:
    struct State;
    explicit MixerAudioBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine
