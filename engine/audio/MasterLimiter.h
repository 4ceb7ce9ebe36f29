#pragma once
// The last stage of the mix: every voice is summed at full precision, then this scales the sum by the
// mix's headroom and holds it below full scale however many sounds pile up. Loud stretches are turned
// down smoothly: the limiter looks a couple of milliseconds ahead and ramps the gain down so that it
// is where each coming frame needs it when that frame goes out, then lets it back up over a tenth
// of a second. A hard stop at the ceiling only guards against rounding.
#include <cstddef>
#include <vector>

namespace engine {

class MasterLimiter {
public:
    // -6 dB for every voice alike: one merge over the music passes untouched, and the volumes keep
    // their relations to one another.
    static constexpr float kHeadroom = 0.5f;
    // -1 dBFS: the loudest any output sample gets.
    static constexpr float kCeiling = 0.891f;
    static constexpr float kLookAheadSeconds = 0.002f;
    static constexpr float kReleaseSeconds = 0.1f;

    MasterLimiter(int rate, int channels);

    // Limits interleaved samples in place. The output lags the input by lookAheadFrames().
    void Process(float* samples, size_t frames);
    size_t lookAheadFrames() const { return lookAhead_; }
    // The gain now applied on top of the headroom (1: not limiting).
    float gain() const { return gain_; }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // How fast the gain must fall from now to meet the need of the frame in `slot` in time.
    float SlopeFor(size_t slot) const;
    void Pop(size_t& front);

    int channels_;
    size_t lookAhead_;
    float release_;             // per-frame smoothing coefficient on the way back up
    std::vector<float> delay_;  // lookAhead_ frames of headroom-scaled input, a ring
    std::vector<float> needs_;  // the gain each of those frames needs, the same ring
    size_t cursor_ = 0;         // the slot whose frame goes out next
    // Slots of the ring in the order they came, each needing less than every later one: the front
    // is the lowest need in the ring (a ring of its own, `lowestCount_` long).
    std::vector<size_t> lowest_;
    size_t lowestFront_ = 0, lowestCount_ = 0;
    size_t binding_ = kNone;  // the slot whose need sets how fast the gain falls
    float gain_ = 1;
};

}  // namespace engine
