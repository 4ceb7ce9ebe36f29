/*
 * Holds one source's clip, settings and position, and turns changes to them into calls on the
 * audio system. Play hands the source over to get a voice, and Stop gives the voice back and
 * rewinds. While a source plays, the audio system moves its time; a change of loop, pitch or time
 * restarts the voice from there.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string Where(const AudioSource& source) {
    return "AudioSource on '" + (source.gameObject() ? source.gameObject()->name : std::string("?")) + "'";
}

}  // namespace

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Stopping first ends the old clip's voice and rewinds, so the new clip doesn't inherit its
    // position.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    if (playing_) Engine::System<AudioSystem>().Restart(*this);
}

void AudioSource::SetVolume(float volume) {
    // NaN or infinity becomes silence, since clamping would let NaN through.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (playing_) Engine::System<AudioSystem>().VolumeChanged(*this);
}

void AudioSource::SetPitch(float pitch) {
    const float held = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    if (held == pitch_) return;
    pitch_ = held;
    if (playing_) Engine::System<AudioSystem>().Restart(*this);
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning(Where(*this) + " has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning(Where(*this) + " cannot play while its object is inactive");
        return;
    }
    auto& system = Engine::System<AudioSystem>();
    // A playing source is ended first, or it would be listed twice in the system. Only this case
    // rewinds; a stopped source keeps the position from SetTime.
    if (playing_) {
        system.End(*this);
        time_ = 0;
    }
    system.Begin(*this);
}

void AudioSource::Stop() {
    if (playing_) {
        // The system may already be gone when the object is disabled or destroyed, so it is only
        // looked up; the flags are cleared either way.
        if (auto* system = Engine::FindSystem<AudioSystem>()) system->End(*this);
        playing_ = false;
        voice_ = 0;
    }
    time_ = 0;
}

void AudioSource::SetTime(float seconds) {
    if (!clip_ || !std::isfinite(seconds)) return;
    // The position stays just below the length: asking for 5 s in a 2 s clip gives the last float
    // before 2.
    time_ = std::clamp(seconds, 0.0f, std::nextafter(clip_->length(), 0.0f));
    if (playing_) Engine::System<AudioSystem>().Restart(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LoadFields(Fields& fields) {
    std::string path;
    fields("clip", path);
    if (!path.empty()) {
        clip_ = AudioClip::Load(path);
        if (!clip_) Log::Error(Where(*this) + ": the clip '" + path + "' is missing");
    }
    bool loop = loop_;
    float volume = volume_, pitch = pitch_;
    fields("loop", loop);
    fields("volume", volume);
    fields("pitch", pitch);
    fields("playOnAwake", playOnAwake);
    // Volume and pitch go through their setters to be held in range; loop has no range to check.
    loop_ = loop;
    SetVolume(volume);
    SetPitch(pitch);
}

VoiceSettings AudioSource::Settings(float listenerVolume) const {
    return VoiceSettings{volume_ * listenerVolume, pitch_, loop_, time_, gameObject() ? gameObject()->name : ""};
}

}  // namespace engine
