/*
 * Walks the output frame by frame, finds where each falls in the clip and blends the two clip
 * frames around that point, mapping channels as it reads.
 */
#include "engine/audio/PcmRender.h"

#include <algorithm>

namespace engine {

std::vector<float> RenderPcm(const AudioClip& clip, int rate, int channels, float pitch) {
    const size_t inFrames = clip.frames();
    const int inChannels = clip.channels();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps by 0.5,
    // so 100 frames become 200.
    const double step = static_cast<double>(clip.frequency()) * pitch / rate;
    const auto outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(inFrames) / step));
    const float* in = clip.samples().data();
    auto sampleAt = [&](size_t frame, int channel) {
        if (channels == 1 && inChannels > 1) {
            float sum = 0;
            for (int c = 0; c < inChannels; ++c) sum += in[frame * inChannels + c];
            return sum / static_cast<float>(inChannels);
        }
        return in[frame * inChannels + std::min(channel, inChannels - 1)];
    };

    std::vector<float> out(outFrames * static_cast<size_t>(channels));
    for (size_t frame = 0; frame < outFrames; ++frame) {
        const double position = static_cast<double>(frame) * step;
        // Output frame 3 at step 0.5 lies at 1.5, halfway between clip frames 1 and 2. Past the
        // last frame both neighbours are that frame, so its value is held.
        const size_t left = std::min(static_cast<size_t>(position), inFrames - 1);
        const size_t right = std::min(left + 1, inFrames - 1);
        const auto blend = static_cast<float>(position - static_cast<double>(left));
        for (int c = 0; c < channels; ++c) {
            const float a = sampleAt(left, c), b = sampleAt(right, c);
            out[frame * channels + c] = std::clamp(a + (b - a) * blend, -1.0f, 1.0f);
        }
    }
    return out;
}

}  // namespace engine
