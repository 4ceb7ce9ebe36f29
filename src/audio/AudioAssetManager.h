#pragma once
// Sounds delivered as bundles: "snd_" + the lower-cased sound name + ".aab" (the file carries the
// suffix twice), played on pooled sources under numeric play ids, with the player's two switches
// and two volumes in the preferences store ("MusicFlag", "SoundFlag": 0 on, 1 off; "MusicVolume",
// "AudioVolume": percent). The game's own sounds go through AudioHelper; this is the way for sounds
// that come as content packs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class AudioAsset : public BundleAsset {
public:
    AudioAsset(AssetManager* creator, const std::string& name);
    void Unload() override;

    std::shared_ptr<const engine::AudioClip> ac;

protected:
    void ExtractMainObject() override;
    void ReleaseMainObject() override { ac.reset(); }
};

class AudioAssetManager : public TypedAssetManager<AudioAssetManager, AudioAsset, ResourceType::Audio> {
public:
    struct AudioGObjAssetPair {
        engine::Ref<engine::GameObject> audioObj;
        AudioAsset* asset = nullptr;
    };
    static constexpr size_t kPoolLimit = 12;

    AudioAssetManager();

    bool MusicFlag() const;
    void SetMusicFlag(bool on);
    bool SoundFlag() const;
    void SetSoundFlag(bool on);

    // The play id, or -1 when nothing plays (sounds off, no name, no such bundle). A looping sound
    // plays until RemoveSound; any other is removed once it has finished.
    int64_t PlaySound(const std::string& name, bool loop = false);
    void RemoveSound(int64_t id);
    void autoRemove(int64_t id, float delay);
    void PlayBGM(const std::string& name);
    std::string StopBGM();
    void SetBGMVolume(float volume);
    void SetSoundVolume(float volume);
    engine::GameObject* getFromPool();
    void addToPool(engine::GameObject* object);
    // Destroys the idle objects and forgets the sounds in progress.
    void Destroy();

    size_t IdleCount() const { return mPool.size(); }
    bool IsPlaying(int64_t id) const { return mPlayingIds.count(id) != 0; }
    engine::AudioSource* MusicSource();

    AudioAsset* mBgAudioAsset = nullptr;
    std::string mOldBgmName;

protected:
    void Forget() override;

private:
    // The holder "_audioHolder" with the listener and the music source; made again when a test's
    // fresh world took it away.
    void init();
    engine::Ref<engine::GameObject> holder;
    std::vector<engine::Ref<engine::GameObject>> mPool;
    std::map<int64_t, AudioGObjAssetPair> mPlayingIds;
};
