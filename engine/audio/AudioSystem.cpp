/*
 * Connects playing sources to one backend and keeps their positions. Begin, End and Restart keep a
 * source's voice, its playing flag and the playing list in step. AfterUpdate advances the backend
 * and then each source's time, wrapping loops and ending one-shots. The backend is chosen once, at
 * construction, so UseBackend has to be called before that.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

AudioBackendKind& Choice() {
    static AudioBackendKind choice = AudioBackendKind::Automatic;
    return choice;
}

std::unique_ptr<AudioBackend> MakeBackend() {
    const AudioBackendKind choice = Choice();
    const bool wantMixer =
        choice == AudioBackendKind::Mixer || (choice == AudioBackendKind::Automatic && !Application::isHeadless());
    if (wantMixer) {
        if (auto mixer = MixerAudioBackend::Open()) return mixer;
        Log::Warning("Audio: sounds are silent in this run");
    }
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace

void AudioSystem::UseBackend(AudioBackendKind kind) {
    Choice() = kind;
}
AudioBackendKind AudioSystem::backendChoice() {
    return Choice();
}

AudioSystem::AudioSystem() : backend_(MakeBackend()) {}

// Sources can outlive the system, so their flags are cleared; a later Stop then has no voice to
// return.
AudioSystem::~AudioSystem() {
    for (AudioSource* source : playing_) {
        source->playing_ = false;
        source->voice_ = 0;
    }
}

SilentAudioBackend* AudioSystem::silentBackend() const {
    return dynamic_cast<SilentAudioBackend*>(backend_.get());
}

void AudioSystem::AfterUpdate() {
    if (paused_) return;
    const float dt = Time::unscaledDeltaTime();
    backend_->Advance(dt);
    // Walks a copy, because End erases from playing_ during the loop.
    stepping_ = playing_;
    for (AudioSource* source : stepping_) {
        // Stopped by an earlier source's end this frame, or started in this frame: nothing to move.
        if (!source->playing_ || source->startFrame_ == Time::frameCount()) continue;
        const float length = source->clip_->length();
        // Pitch scales the step: 0.02 s at pitch 2 moves 0.04 s through the clip.
        source->time_ += dt * source->pitch_;
        if (source->time_ < length) continue;
        if (source->loop_) {
            // Keeps the overshoot, so 2.01 s in a 2 s loop becomes 0.01 s. The voice isn't
            // restarted, as it was started with the loop setting.
            source->time_ = std::fmod(source->time_, length);
        } else {
            End(*source);
            // End leaves the position alone, so it is rewound here for the next Play.
            source->time_ = 0;
        }
    }
}

void AudioSystem::Begin(AudioSource& source) {
    source.voice_ = backend_->Start(source.clip_, source.Settings(listenerVolume_));
    // When the backend gives no voice, the source stays stopped and unlisted.
    if (!source.voice_) return;
    source.playing_ = true;
    source.startFrame_ = Time::frameCount();
    playing_.push_back(&source);
}

void AudioSystem::End(AudioSource& source) {
    if (source.voice_) backend_->Stop(source.voice_);
    source.voice_ = 0;
    source.playing_ = false;
    std::erase(playing_, &source);
}

// Swaps the voice in place, keeping the source's list entry and start frame. The new voice starts
// at the source's current time. If it fails, voice_ is 0, so End only clears the flag and the list
// entry.
void AudioSystem::Restart(AudioSource& source) {
    backend_->Stop(source.voice_);
    source.voice_ = backend_->Start(source.clip_, source.Settings(listenerVolume_));
    if (!source.voice_) End(source);
}

void AudioSystem::VolumeChanged(AudioSource& source) {
    backend_->SetVolume(source.voice_, source.Settings(listenerVolume_).volume);
}

void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = volume;
    // The backend gets the product of both volumes, so a new listener volume must be sent again
    // for each playing source.
    for (AudioSource* source : playing_) VolumeChanged(*source);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->SetPaused(paused);
}

void AudioSystem::ListenerEnabled(bool enabled) {
    activeListeners_ += enabled ? 1 : -1;
    // Only enabling can warn: with one listener active, a second raises the count to 2 and is
    // reported.
    if (enabled && activeListeners_ > 1)
        Log::Warning("Audio: " + std::to_string(activeListeners_) + " audio listeners are active; there should be one");
}

}  // namespace engine
