/*
 * Ties each name string to its component class, so a changed name no longer matches files using
 * it.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents() {
    ComponentRegistry::Add<AudioSource>("AudioSource");
    ComponentRegistry::Add<AudioListener>("AudioListener");
}

}  // namespace engine
