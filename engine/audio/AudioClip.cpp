#include "engine/audio/AudioClip.h"

#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                                   std::vector<float> samples) {
    if (channels < 1 || channels > 8 || frequency < 1 || samples.empty() ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("AudioClip: '" + name + "' is not a sound (" + std::to_string(samples.size()) + " samples, " +
                   std::to_string(channels) + " channels, " + std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    const std::string key = "audioclip:" + std::string(path);
    if (auto cached = Resources::Cached<const AudioClip>(key)) return cached;
    auto file = Resources::Resolve(path, {".wav"});
    if (!file) {
        Log::Error("AudioClip: no sound file for '" + std::string(path) + "'");
        return nullptr;
    }
    auto bytes = Resources::ReadBytes(*file);
    if (!bytes) {
        Log::Error("AudioClip: cannot read " + file->string());
        return nullptr;
    }
    std::string error;
    auto wav = DecodeWav(*bytes, error);
    if (!wav) {
        Log::Error("AudioClip: " + file->string() + " is not a usable sound: " + error);
        return nullptr;
    }
    auto clip = Create(std::string(path), wav->channels, wav->frequency, std::move(wav->samples));
    if (clip) Resources::Store(key, clip);
    return clip;
}

}  // namespace engine
