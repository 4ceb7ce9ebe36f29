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
    // The clip at a resource path, cached; null with a log line when it is missing or its file is
    // damaged. The file is read and checked at once; its samples are decoded the first time
    // something asks for them (a silent backend never does).
    static std::shared_ptr<const AudioClip> Load(std::string_view path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
    // Interleaved, `channels` per frame.
    const std::vector<float>& samples() const;

    ~AudioClip();

private:
    struct Encoded;
    AudioClip(std::string name, int channels, int frequency, size_t frames);

    std::string name_;
    int channels_;
    int frequency_;
    size_t frames_;
    mutable std::vector<float> samples_;
    mutable std::unique_ptr<Encoded> encoded_;  // the file until its samples are decoded
};

}  // namespace engine
