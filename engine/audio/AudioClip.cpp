/*
 * Builds sounds from ready samples or from WAV files, and puts off the costly decoding of files.
 * Create checks raw samples and stores them directly. Load reads the file and its layout, which
 * already gives channels, rate and frame count, and keeps the bytes until samples() is first
 * called.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

struct AudioClip::Encoded {
    std::vector<uint8_t> bytes;
    WavLayout layout;
};

AudioClip::AudioClip(std::string name, int channels, int frequency, size_t frames)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames) {}

// Defined here, where Encoded is complete, because the unique_ptr to it cannot be destroyed from
// the header.
AudioClip::~AudioClip() = default;

// The first call on a loaded clip decodes the file and frees its bytes; later calls return the
// same vector. A clip from Create has no encoded file and skips this.
const std::vector<float>& AudioClip::samples() const {
    if (encoded_) {
        samples_ = DecodeWavSamples(encoded_->bytes, encoded_->layout);
        encoded_.reset();
    }
    return samples_;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                                   std::vector<float> samples) {
    // The channel check comes first, so the remainder is never taken by zero.
    if (channels < 1 || channels > 8 || frequency < 1 || samples.empty() ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("AudioClip: '" + name + "' is not a sound (" + std::to_string(samples.size()) + " samples, " +
                   std::to_string(channels) + " channels, " + std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    // For example, 88200 samples in 2 channels are 44100 frames, one second at 44100 Hz.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, frames));
    clip->samples_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    const std::string key = "audioclip:" + std::string(path);
    if (auto cached = Resources::Cached<const AudioClip>(key)) return cached;
    std::string file;
    auto bytes = Resources::ReadBytes(path, {".wav"}, &file);
    if (!bytes) {
        Log::Error("AudioClip: no sound file for '" + std::string(path) + "'");
        return nullptr;
    }
    std::string error;
    auto layout = ReadWavLayout(*bytes, error);
    if (!layout) {
        Log::Error("AudioClip: " + file + " is not a usable sound: " + error);
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(
        new AudioClip(std::string(path), layout->channels, layout->frequency, layout->frames));
    clip->encoded_ = std::make_unique<Encoded>(Encoded{std::move(*bytes), *layout});
    Resources::Store(key, std::shared_ptr<const AudioClip>(clip));
    return clip;
}

}  // namespace engine
