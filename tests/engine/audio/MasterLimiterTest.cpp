// The master stage on its own: headroom for every voice alike, and a pile of loud voices held below
// full scale without turning into a square wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/MasterLimiter.h"

using engine::MasterLimiter;

namespace {

constexpr int kRate = 44100;

// Stereo: `voices` sines of `amplitude` each, at spread-out pitches, for `seconds`.
std::vector<float> Pile(int voices, float amplitude, float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        float sum = 0;
        for (int v = 0; v < voices; ++v)
            sum += amplitude * std::sin(6.2831853f * (220.0f + 37.0f * v) * static_cast<float>(f) / kRate);
        out[2 * f] = out[2 * f + 1] = sum;
    }
    return out;
}

float Peak(const std::vector<float>& samples, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

}  // namespace

TEST(MasterLimiter, QuietMixPassesWithTheHeadroomOnlyAndLate) {
    MasterLimiter limiter(kRate, 2);
    const std::vector<float> in = Pile(2, 0.4f, 0.2f);  // peaks near 0.8: 0.4 after the headroom
    std::vector<float> out = in;
    limiter.Process(out.data(), out.size() / 2);
    const size_t lag = limiter.lookAheadFrames() * 2;
    for (size_t i = lag; i < out.size(); ++i)
        ASSERT_NEAR(out[i], in[i - lag] * MasterLimiter::kHeadroom, 1e-6f) << "sample " << i;
    EXPECT_FLOAT_EQ(limiter.gain(), 1);
}

TEST(MasterLimiter, AnyPileStaysBelowFullScaleSmoothlyAndRecovers) {
    for (int voices : {4, 12, 40}) {
        SCOPED_TRACE(std::to_string(voices) + " voices");
        MasterLimiter limiter(kRate, 2);
        std::vector<float> loud = Pile(voices, 0.85f, 1.0f);
        ASSERT_GT(Peak(loud) * MasterLimiter::kHeadroom, 1.5f);
        limiter.Process(loud.data(), loud.size() / 2);
        EXPECT_LE(Peak(loud), MasterLimiter::kCeiling);
        // Turned down ahead of the peaks, not cut off at the ceiling.
        const auto atCeiling = std::count_if(loud.begin(), loud.end(),
                                             [](float s) { return std::fabs(s) >= MasterLimiter::kCeiling - 1e-4f; });
        EXPECT_LT(atCeiling, static_cast<long>(loud.size() / 200));

        // The pile ends; a quiet voice comes back to full level within half a second.
        std::vector<float> after = Pile(1, 0.2f, 0.6f);
        limiter.Process(after.data(), after.size() / 2);
        EXPECT_GT(limiter.gain(), 0.99f);
    }
}

TEST(MasterLimiter, MonoAndOddBlockSizesAreHandled) {
    MasterLimiter limiter(22050, 1);
    std::vector<float> samples(5000, 3.0f);
    for (size_t at = 0, block = 1; at < samples.size(); at += block, block = block * 3 % 97 + 1)
        limiter.Process(samples.data() + at, std::min(block, samples.size() - at));
    EXPECT_LE(Peak(samples), MasterLimiter::kCeiling);
    EXPECT_NEAR(samples.back(), MasterLimiter::kCeiling, 0.01f);  // a steady level settles at the ceiling
}
