#pragma once
// A sound held in memory: interleaved float samples with their channel count and sample rate.
// Clips are shared resources; load them by path ("Audio/merge" reads Audio/merge.wav).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip of `samples` (interleaved, `channels` per frame). Null, with a log line, when the
    // numbers cannot describe a sound (no frames, a partial frame, a channel count or rate out of range).
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int frequency,
                                                   std::vector<float> samples);
    // The clip at a resource path, decoded once and cached; null with a log line when it is missing or
    // its file is damaged.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
    const std::vector<float>& samples() const { return samples_; }

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
        : name_(std::move(name)), channels_(channels), frequency_(frequency), samples_(std::move(samples)) {}

    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> samples_;
};

}  // namespace engine
