/*
 * Static calls read and change the master volume and pause held by the audio system, while the
 * component itself only reports being enabled or disabled so that active listeners can be counted.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    return Engine::System<AudioSystem>().listenerVolume_;
}
void AudioListener::SetVolume(float volume) {
    Engine::System<AudioSystem>().SetListenerVolume(std::clamp(volume, 0.0f, 1.0f));
}
bool AudioListener::pause() {
    return Engine::System<AudioSystem>().paused_;
}
void AudioListener::SetPause(bool paused) {
    Engine::System<AudioSystem>().SetPaused(paused);
}

void AudioListener::OnEnable() {
    Engine::System<AudioSystem>().ListenerEnabled(true);
}
void AudioListener::OnDisable() {
    // Looks the system up without requiring it: when none exists there is no count to lower.
    if (auto* system = Engine::FindSystem<AudioSystem>()) system->ListenerEnabled(false);
}

}  // namespace engine
