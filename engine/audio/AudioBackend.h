#pragma once
// Where playing sounds go: the sound card through SDL2_mixer, or nowhere (headless runs, tests).
// The audio system keeps each source's position and tells the backend when voices start and stop;
// a change of pitch, looping or position restarts the voice at the new settings.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = int64_t;  // 0 is "no voice"

struct VoiceSettings {
    float volume = 1;  // the source's volume times the listener's
    float pitch = 1;   // playback rate; 2 plays an octave higher in half the time
    bool loop = false;
    float startSeconds = 0;  // position in the clip to start from
    std::string label;       // the playing object's name, for records and log lines
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts the clip; 0 when it could not (logged).
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Holds every voice where it is (the listener's pause).
    virtual void SetPaused(bool paused) = 0;
    // The audio clock moved on by `seconds` (not while paused).
    virtual void Advance(float seconds) {}
};

}  // namespace engine
