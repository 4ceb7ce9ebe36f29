#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterLimiter::MasterLimiter(int rate, int channels)
    : channels_(std::max(1, channels)),
      lookAhead_(std::max<size_t>(1, static_cast<size_t>(std::lround(kLookAheadSeconds * rate)))),
      // The attack settles within the look-ahead; the release takes its time.
      attack_(1 - std::exp(-4.0f / static_cast<float>(lookAhead_))),
      release_(1 - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate)))),
      delay_(lookAhead_ * static_cast<size_t>(channels_), 0.0f),
      needs_(lookAhead_, 1.0f) {}

void MasterLimiter::Process(float* samples, size_t frames) {
    const auto channels = static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels;
        float* delayed = delay_.data() + cursor_ * channels;
        float peak = 0;
        for (size_t c = 0; c < channels; ++c) {
            const float in = frame[c] * kHeadroom;
            peak = std::max(peak, std::fabs(in));
            // Out goes the frame that came in lookAhead_ frames ago; in goes this one.
            frame[c] = delayed[c];
            delayed[c] = in;
        }
        const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
        needs_[cursor_] = need;
        // The smallest need of the frames still in the ring: the gain the next lookAhead_ output
        // frames must be at, at the latest when their turn comes.
        if (need <= held_) {
            held_ = need;
            heldAge_ = 0;
        } else if (++heldAge_ >= lookAhead_) {
            const auto smallest = std::min_element(needs_.begin(), needs_.end());
            held_ = *smallest;
            const auto at = static_cast<size_t>(smallest - needs_.begin());
            heldAge_ = (cursor_ + lookAhead_ - at) % lookAhead_;
        }
        cursor_ = (cursor_ + 1) % lookAhead_;
        gain_ += (held_ - gain_) * (held_ < gain_ ? attack_ : release_);
        for (size_t c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain_, -kCeiling, kCeiling);
    }
}

}  // namespace engine
