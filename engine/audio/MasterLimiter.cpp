#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterLimiter::MasterLimiter(int rate, int channels)
    : channels_(std::max(1, channels)),
      lookAhead_(std::max<size_t>(1, static_cast<size_t>(std::lround(kLookAheadSeconds * rate)))),
      release_(1 - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, rate))))),
      delay_(lookAhead_ * static_cast<size_t>(channels_), 0.0f),
      needs_(lookAhead_, 1.0f),
      perStep_(lookAhead_ + 1) {
    for (size_t k = 0; k <= lookAhead_; ++k) perStep_[k] = 1.0f / static_cast<float>(k + 1);
}

void MasterLimiter::Process(float* samples, size_t frames) {
    const auto channels = static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels;
        float* slot = delay_.data() + cursor_ * channels;
        // Out goes the frame that came in lookAhead_ frames ago; in goes this one, in its slot.
        const float needNow = needs_[cursor_];
        float peak = 0;
        for (size_t c = 0; c < channels; ++c) {
            const float in = frame[c] * kHeadroom;
            peak = std::max(peak, std::fabs(in));
            frame[c] = slot[c];
            slot[c] = in;
        }
        needs_[cursor_] = peak > kCeiling ? kCeiling / peak : 1.0f;

        // The ring frame k slots after the cursor goes out k steps from now (k = lookAhead_ for the
        // one just in). The gain falls fast enough to meet every one of them in time, straight
        // down; with none below it, it rises slowly towards the lowest of them.
        float slope = 0, lowest = needNow;
        auto meet = [&](size_t from, size_t to, size_t firstStep) {
            for (size_t j = from, k = firstStep; j < to; ++j, ++k) {
                lowest = std::min(lowest, needs_[j]);
                slope = std::max(slope, (gain_ - needs_[j]) * perStep_[k]);
            }
        };
        meet(cursor_ + 1, lookAhead_, 1);            // the older part of the ring
        meet(0, cursor_ + 1, lookAhead_ - cursor_);  // then round to the frame just in
        gain_ = slope > 0 ? gain_ - slope : gain_ + (lowest - gain_) * release_;
        gain_ = std::min(gain_, needNow);
        cursor_ = (cursor_ + 1) % lookAhead_;
        for (size_t c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain_, -kCeiling, kCeiling);
    }
}

}  // namespace engine
