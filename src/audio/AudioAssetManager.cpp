/*
 * Plays sounds out of loaded bundles on reusable game objects and tracks each playing sound by a
 * numeric id. PlaySound takes an object from the pool, records it with its asset under a new id
 * and takes a reference on the asset; RemoveSound drops the entry, gives the reference back and
 * returns the object. Sounds that do not loop get there through a delayed autoRemove, which arms
 * itself again while the source still plays. Music runs apart from this, on the one source of the
 * holder object, which is made again on demand when it is gone.
 */
#include "audio/AudioAssetManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "framework/CoroutineManager.h"
#include "framework/IdAssginer.h"

namespace {

constexpr const char* kHolderName = "_audioHolder";

// The stored whole number is a percentage, so 35 gives 0.35. A key that was never saved counts as
// 100, which is full volume.
float Percent(const char* key) {
    return static_cast<float>(engine::PlayerPrefs::GetInt(key, 100)) / 100.0f;
}

}  // namespace

AudioAsset::AudioAsset(AssetManager* creator, const std::string& name)
    : BundleAsset(creator, "snd_" + StringExtension::toLower(name) + ".aab") {}

// The first sound in the bundle is the asset's clip.
void AudioAsset::ExtractMainObject() {
    for (const auto& [entry, bytes] : bundle->entries())
        if (entry.ends_with(".wav")) {
            // Only the four characters of ".wav" are cut off, so the entry "a/b.wav" is loaded
            // under the name "a/b".
            ac = engine::AudioClip::Load(entry.substr(0, entry.size() - 4));
            return;
        }
    engine::Log::Error("AudioAsset: " + bundle->where() + " holds no sound");
}

void AudioAsset::Unload() {
    // A load in progress is cancelled too.
    if (state == AssetLoadingState::Unload) return;
    BundleAsset::Unload();
}

AudioAssetManager::AudioAssetManager() {
    init();
}

void AudioAssetManager::init() {
    engine::GameObject* object = engine::GameObject::Create(kHolderName);
    engine::DontDestroyOnLoad(object);
    object->AddComponent<engine::AudioListener>();
    auto* music = object->AddComponent<engine::AudioSource>();
    music->SetLoop(true);
    music->SetVolume(Percent("MusicVolume"));
    holder = object;
    // Pooled objects are made as children of the holder, so a new holder starts with an empty pool
    // and no play ids.
    mPool.clear();
    mPlayingIds.clear();
}

// Testing the holder on each call lets the music methods work after its object was destroyed: init
// then builds a new one, looping and at the saved volume.
engine::AudioSource* AudioAssetManager::MusicSource() {
    if (!holder) init();
    return holder->GetComponent<engine::AudioSource>();
}

bool AudioAssetManager::MusicFlag() const {
    // The default 0 means that a player who never touched the switch hears music.
    return engine::PlayerPrefs::GetInt("MusicFlag", 0) == 0;
}

void AudioAssetManager::SetMusicFlag(bool on) {
    engine::PlayerPrefs::SetInt("MusicFlag", on ? 0 : 1);
    if (on) MusicSource()->Play();
    else MusicSource()->Stop();
}

bool AudioAssetManager::SoundFlag() const {
    return engine::PlayerPrefs::GetInt("SoundFlag", 0) == 0;
}

void AudioAssetManager::SetSoundFlag(bool on) {
    engine::PlayerPrefs::SetInt("SoundFlag", on ? 0 : 1);
}

int64_t AudioAssetManager::PlaySound(const std::string& name, bool loop) {
    if (!SoundFlag()) return -1;
    if (name.empty()) {
        engine::Log::Warning("某处的音效播放参数为空！");
        return -1;
    }
    auto* asset = dynamic_cast<AudioAsset*>(Load(name));
    // An asset without a clip is turned away here, before an object leaves the pool or an id is
    // used up.
    if (!asset || !asset->ac) return -1;
    engine::GameObject* object = getFromPool();
    object->SetActive(true);
    auto* source = object->GetComponent<engine::AudioSource>();
    source->SetLoop(loop);
    source->SetClip(asset->ac);
    source->SetEnabled(true);
    source->SetVolume(Percent("AudioVolume"));
    source->Play();
    const int64_t id = IdAssginer::getId(IdAssginer::IdType::Audio);
    mPlayingIds[id] = {engine::Ref<engine::GameObject>(object), asset};
    // This reference belongs to the entry in mPlayingIds; RemoveSound gives it back when it erases
    // the entry.
    asset->AddRef();
    // The first check comes after one clip length. The callback carries the id and not the object,
    // so if RemoveSound was called in the meantime it finds no entry and does nothing.
    if (!loop) CoroutineManager::Singleton()->DelayedCall(asset->ac->length(), [this, id] { autoRemove(id, 0.2f); });
    return id;
}

// `delay` is the wait before the next check and matters only while the source still plays; the
// checks after that come every 0.2 seconds. A destroyed object gives a null source, which counts
// as finished, so its entry and asset reference are released as well.
void AudioAssetManager::autoRemove(int64_t id, float delay) {
    auto it = mPlayingIds.find(id);
    if (it == mPlayingIds.end()) return;
    engine::GameObject* object = it->second.audioObj.get();
    auto* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
    if (source && source->isPlaying())
        CoroutineManager::Singleton()->DelayedCall(delay, [this, id] { autoRemove(id, 0.2f); });
    else RemoveSound(id);
}

void AudioAssetManager::RemoveSound(int64_t id) {
    auto it = mPlayingIds.find(id);
    if (it == mPlayingIds.end()) return;
    // The pair is copied because the erase destroys the map's own. With the entry gone first, a
    // second call for the same id returns early and the reference is given back only once.
    AudioGObjAssetPair pair = it->second;
    mPlayingIds.erase(it);
    pair.asset->RemoveRef();
    if (engine::GameObject* object = pair.audioObj.get()) {
        // An idle source must not go on pointing at a clip whose asset may be unloaded once its
        // references are gone.
        if (auto* source = object->GetComponent<engine::AudioSource>()) source->SetClip(nullptr);
        addToPool(object);
    }
}

void AudioAssetManager::PlayBGM(const std::string& name) {
    if (mBgAudioAsset) mBgAudioAsset->RemoveRef();
    auto* asset = dynamic_cast<AudioAsset*>(Load(name));
    // Only an asset that is already loaded is accepted. Otherwise no music asset is recorded, and
    // mOldBgmName keeps the earlier name.
    if (!asset || asset->ResState() != AssetLoadingState::Loaded) {
        mBgAudioAsset = nullptr;
        return;
    }
    mBgAudioAsset = asset;
    engine::AudioSource* music = MusicSource();
    music->SetClip(asset->ac);
    asset->AddRef();
    mOldBgmName = name;
    // With the switch off the clip is still set, so SetMusicFlag(true) only has to call Play
    // later.
    if (MusicFlag() && asset->ac) music->Play();
}

// The returned name can be handed back to PlayBGM to take up the same music again.
std::string AudioAssetManager::StopBGM() {
    MusicSource()->Stop();
    return mOldBgmName;
}

void AudioAssetManager::SetBGMVolume(float volume) {
    MusicSource()->SetVolume(volume);
}

void AudioAssetManager::SetSoundVolume(float volume) {
    for (auto& idle : mPool)
        if (engine::GameObject* object = idle.get())
            if (auto* source = object->GetComponent<engine::AudioSource>()) source->SetVolume(volume);
}

// Handles whose objects were destroyed are thrown away until a live one turns up. Pooled and new
// objects are both handed out inactive, so the caller has to activate them.
engine::GameObject* AudioAssetManager::getFromPool() {
    while (!mPool.empty()) {
        engine::GameObject* object = mPool.back().get();
        mPool.pop_back();
        if (object) return object;
    }
    if (!holder) init();
    engine::GameObject* object = engine::GameObject::Create("audio", holder->transform());
    auto* source = object->AddComponent<engine::AudioSource>();
    // PlaySound activates the object before it sets clip and volume, so activation must not start
    // the source by itself.
    source->playOnAwake = false;
    object->SetActive(false);
    return object;
}

void AudioAssetManager::addToPool(engine::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    if (mPool.size() < kPoolLimit) mPool.emplace_back(object);
    else engine::DestroyImmediate(object);
}

void AudioAssetManager::Destroy() {
    for (auto& idle : mPool)
        if (engine::GameObject* object = idle.get()) engine::DestroyImmediate(object);
    mPool.clear();
    mPlayingIds.clear();
}

void AudioAssetManager::Forget() {
    Destroy();
    mBgAudioAsset = nullptr;
    mOldBgmName.clear();
}
