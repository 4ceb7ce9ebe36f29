#pragma once
// The engine's audio: keeps every playing source's position on the audio clock, ends one-shot
// sounds when their clip runs out, and passes voices to the backend. The clock is the frame loop's
// unscaled time, as a sound card plays by the wall clock whatever the time scale.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;
class SilentAudioBackend;

enum class AudioBackendKind {
    Automatic,  // the mixer with a window, silent when headless or when no sound device opens
    Silent,
    Mixer,  // the mixer even when headless; silent (logged) when no sound device opens
};

class AudioSystem final : public EngineSystem {
public:
    // A process-wide choice, read when the audio system starts (the first sound of a run).
    static void UseBackend(AudioBackendKind kind);
    static AudioBackendKind backendChoice();

    AudioSystem();
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    // The silent backend's records, or null when sounds go to the sound card.
    SilentAudioBackend* silentBackend() const;
    size_t playingCount() const { return playing_.size(); }

    void AfterUpdate() override;

private:
    friend class AudioSource;
    friend class AudioListener;

    void Begin(AudioSource& source);
    void End(AudioSource& source);
    void Restart(AudioSource& source);
    void VolumeChanged(AudioSource& source);
    void SetListenerVolume(float volume);
    void SetPaused(bool paused);
    void ListenerEnabled(bool enabled);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> playing_;
    std::vector<AudioSource*> stepping_;  // reused each frame: sources may stop while the clock moves
    float listenerVolume_ = 1;
    bool paused_ = false;
    int activeListeners_ = 0;
};

}  // namespace engine
