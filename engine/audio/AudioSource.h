#pragma once
// Plays a clip: once or looping, at a volume and pitch. A source plays only while its object is
// active; deactivating or destroying the object stops it. Playback follows the audio clock (real
// time: the time scale does not slow sounds down), which the audio system advances each frame.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // held within [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // held within [kMinPitch, kMaxPitch]

    // Plays whenever the object becomes active.
    bool playOnAwake = false;

    // From the start (or from the position SetTime gave a stopped source); restarts a playing one.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // The position in the clip, seconds.
    float time() const { return time_; }
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "clip" (a resource path), "loop", "volume", "pitch", "playOnAwake".
    void LoadFields(Fields& fields) override;

private:
    friend class AudioSystem;
    VoiceSettings Settings(float listenerVolume) const;

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    float time_ = 0;
    VoiceId voice_ = 0;
    int startFrame_ = 0;
};

}  // namespace engine
