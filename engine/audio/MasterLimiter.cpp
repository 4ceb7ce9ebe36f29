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
      lowest_(lookAhead_) {}

float MasterLimiter::SlopeFor(size_t slot) const {
    // The frame in the cursor's slot goes out at the next step, the one before the cursor last. Each
    // step until then lowers the gain once; it arrives a step early, to be safe from rounding.
    const size_t stepsBefore = (slot + lookAhead_ - cursor_) % lookAhead_;
    return (gain_ - needs_[slot]) / static_cast<float>(stepsBefore + 1);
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
        const float needIn = peak > kCeiling ? kCeiling / peak : 1.0f;
        if (lowestCount_ > 0 && lowest_[lowestFront_] == cursor_) Pop(lowestFront_);
        while (lowestCount_ > 0 && needs_[lowest_[(lowestFront_ + lowestCount_ - 1) % lookAhead_]] >= needIn)
            --lowestCount_;
        needs_[cursor_] = needIn;
        lowest_[(lowestFront_ + lowestCount_++) % lookAhead_] = cursor_;
        const bool bindingLeft = binding_ == cursor_;
        cursor_ = (cursor_ + 1) % lookAhead_;

        // The gain falls straight down, fast enough to be where each coming frame needs it when that
        // frame goes out; the frame that asks for the steepest fall binds it. Following that slope
        // never makes another frame's slope steeper, so only a newcomer or the binding frame's leaving
        // changes which one binds.
        if (bindingLeft) {
            binding_ = kNone;
            float steepest = 0;
            for (size_t s = 0; s < lookAhead_; ++s)
                if (float slope = SlopeFor(s); slope > steepest) {
                    steepest = slope;
                    binding_ = s;
                }
        }
        const size_t newest = (cursor_ + lookAhead_ - 1) % lookAhead_;
        if (SlopeFor(newest) > (binding_ == kNone ? 0.0f : SlopeFor(binding_))) binding_ = newest;
        if (binding_ != kNone && SlopeFor(binding_) > 0) {
            gain_ -= SlopeFor(binding_);
        } else {
            // Nothing coming needs it lower: back up slowly, never past the lowest need coming.
            binding_ = kNone;
            const float lowest = std::min(needNow, needs_[lowest_[lowestFront_]]);
            gain_ = std::min(gain_ + (lowest - gain_) * release_, lowest);
        }
        gain_ = std::min(gain_, needNow);
        for (size_t c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain_, -kCeiling, kCeiling);
    }
}

void MasterLimiter::Pop(size_t& front) {
    front = (front + 1) % lookAhead_;
    --lowestCount_;
}

}  // namespace engine
