#pragma once
namespace engine {

// Makes "AudioSource" and "AudioListener" known to templates and scene files.
void RegisterAudioComponents();

}  // namespace engine
