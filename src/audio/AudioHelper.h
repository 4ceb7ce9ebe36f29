#pragma once
// The game's sound facade: music and one-shot effects from the templates "Audio/" + name, with the
// sources of finished effects kept per name for reuse. Silent while the player's sound switch is off.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "framework/EventAction.h"
#include "framework/SingletonTemplate.h"

class AudioHelper : public SingletonTemplate<AudioHelper> {
public:
    // The music follows the sound switch from the moment the facade exists.
    AudioHelper();
    ~AudioHelper();

    // A name keeps at most this many idle sources and one more; further returns are destroyed.
    static constexpr size_t kMaxIdleSources = 50;

    // Plays the sound once at `pitch`; after `time` seconds its source goes back to the idle list.
    void Play(const std::string& name, float pitch = 1, float time = 1);
    // Deactivates (and so silences) the active object of that name.
    void Stop(const std::string& name);
    // Starts the music, or restarts it from the beginning when it is already this name's.
    void PlayBGM(const std::string& name);
    void StopBGM();

    // An active source for the name: an idle one, or a new one from the template; null (logged) when
    // the template is missing or holds no audio source.
    engine::AudioSource* GetAudioSource(const std::string& name);
    void PutAudioSource(const std::string& name, engine::AudioSource* source);

    // Idle sources per sound name. A scene load destroys them; dead handles are skipped.
    std::map<std::string, std::vector<engine::Ref<engine::AudioSource>>> cache;
    engine::Ref<engine::AudioSource> bgm;

private:
    static bool Muted();
    void onAudioToggle(int evtId, const EventParam& on);
    EventAction AudioToggleListener();
};
