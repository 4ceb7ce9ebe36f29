/*
 * Plays effects and music on instances of sound templates and reuses the effect sources by name.
 * Play gets a source from GetAudioSource and hands it back through PutAudioSource in a delayed
 * call, so an effect's source sits in the cache only while it is idle. Music keeps a single source
 * in `bgm`. From construction to destruction the object listens for the toggle event, which starts
 * or stops the music.
 */
#include "audio/AudioHelper.h"

#include "assets/ResHelper.h"
#include "data/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"

using engine::AudioSource;
using engine::GameObject;
using engine::Ref;

AudioHelper::AudioHelper() {
    EventDispatcher::Singleton()->AddListener(EventID::AudioToggle, AudioToggleListener());
}

AudioHelper::~AudioHelper() {
    EventDispatcher::Singleton()->RemoveListener(EventID::AudioToggle, AudioToggleListener());
}

// The constructor and the destructor both build the binding here, so what is removed matches what
// was added.
EventAction AudioHelper::AudioToggleListener() {
    return EventAction::Bind<&AudioHelper::onAudioToggle>(this);
}

// A payload that is not a bool counts as off and stops the music.
void AudioHelper::onAudioToggle(int, const EventParam& on) {
    if (std::get_if<bool>(&on) && std::get<bool>(on)) PlayBGM("bgm");
    else StopBGM();
}

// `isAdShow` mutes too, even with the sound switch on.
bool AudioHelper::Muted() {
    const GameData* data = GameData::Singleton();
    return !data->audioToggle() || data->isAdShow;
}

void AudioHelper::Play(const std::string& name, float pitch, float time) {
    if (Muted()) return;
    AudioSource* source = GetAudioSource(name);
    if (!source) return;
    const float oldPitch = source->pitch();
    source->SetPitch(pitch);
    source->Play();
    // The callback holds a handle and not a raw pointer, because the source can be destroyed
    // before the time is up; then there is nothing to give back.
    Ref<AudioSource> played = source;
    engine::Tween::delayedCall(source->gameObject(), time, [name, played, oldPitch] {
        if (!played) return;
        // GetAudioSource leaves the pitch alone, so the old one has to be restored before the
        // source turns idle.
        played->SetPitch(oldPitch);
        Singleton()->PutAudioSource(name, played.get());
    });
}

void AudioHelper::Stop(const std::string& name) {
    if (Muted()) return;
    if (GameObject* object = GameObject::Find(name)) object->SetActive(false);
}

void AudioHelper::PlayBGM(const std::string& name) {
    if (Muted()) return;
    if (bgm && bgm->gameObject()->name == name) bgm->Stop();
    if (!bgm) bgm = GetAudioSource(name);
    if (bgm) bgm->Play();
}

void AudioHelper::StopBGM() {
    if (bgm) bgm->Stop();
}

AudioSource* AudioHelper::GetAudioSource(const std::string& name) {
    auto& idle = cache[name];
    AudioSource* source = nullptr;
    while (!source && !idle.empty()) {
        source = idle.back().get();
        idle.pop_back();
    }
    if (!source) {
        GameObject* object = ResHelper::InstantiateResourcesModel("Audio/" + name);
        if (!object) return nullptr;
        source = object->GetComponent<AudioSource>();
        if (!source) {
            engine::Log::Error("AudioHelper: the template Audio/" + name + " has no audio source");
            ResHelper::DestroyGameObject(object);
            return nullptr;
        }
        // Stop looks objects up by this name and PlayBGM compares it, so the instance must carry
        // the plain sound name.
        object->name = name;
    }
    source->gameObject()->SetActive(true);
    return source;
}

void AudioHelper::PutAudioSource(const std::string& name, AudioSource* source) {
    if (!source) return;
    auto& idle = cache[name];
    if (idle.size() > kMaxIdleSources) {
        ResHelper::DestroyGameObject(source->gameObject());
        return;
    }
    source->gameObject()->SetActive(false);
    idle.push_back(source);
}
