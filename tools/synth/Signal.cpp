/*
 * Mixes tones and filtered noise into a buffer of mono float samples and then sets the final
 * level. Both Add overloads turn seconds into sample positions, shape their source with the shared
 * Envelope and sum it onto what is already there, so sounds overlap freely and may pass 1.0 in
 * between. Finish has to come last, since it measures the peak of the whole mix and anything added
 * later would escape the scaling and the tail fade.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Rounds to the nearest sample instead of cutting off, so float error just below a whole number
// does not lose one: 0.06 s gives 2646.
int ToIndex(float seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

// Attack, exponential decay and a release that reaches zero exactly at the end.
float Envelope(float t, float length, float attack, float decay, float release) {
    // The three factors multiply. With length 0.2 and release 0.02, the release factor at t = 0.19
    // is 0.01 / 0.02 = 0.5. Zero for attack, decay or release switches that part off and avoids
    // the division.
    float level = attack > 0 && t < attack ? t / attack : 1.0f;
    if (decay > 0) level *= std::exp(-decay * t);
    const float untilEnd = length - t;
    if (release > 0 && untilEnd < release) level *= std::max(0.0f, untilEnd / release);
    return level;
}

// xorshift32: a fixed, portable noise source.
float NextNoise(uint32_t& state) {
    // A state of 0 would stay 0 for good, so callers must start from a nonzero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 gives 0 to 2, and the subtraction moves that to -1 to 1.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

// The share of the gap to the input that the filter closes per sample: 4000 Hz gives 1 - e^-0.57,
// about 0.43. A higher cut-off follows the input more closely.
float OnePoleCoefficient(float cutoffHz) {
    return 1.0f - std::exp(-kTwoPi * cutoffHz / kSampleRate);
}

}  // namespace

// The clamp comes before the cast, because a negative count would turn into a huge size.
Signal::Signal(float seconds) : samples(static_cast<size_t>(std::max(0, ToIndex(seconds))), 0.0f) {}

const Partials& Pure() {
    static const Partials p{{1.0f, 1.0f}};
    return p;
}
const Partials& Warm() {
    static const Partials p{{1.0f, 1.0f}, {2.0f, 0.35f}, {3.0f, 0.12f}, {4.0f, 0.05f}};
    return p;
}
const Partials& Bell() {
    static const Partials p{{1.0f, 1.0f}, {2.76f, 0.45f}, {5.40f, 0.22f}, {8.93f, 0.08f}};
    return p;
}

void Add(Signal& out, const Tone& tone) {
    const Partials& partials = tone.partials ? *tone.partials : Pure();
    const int first = ToIndex(tone.start);
    const int count = ToIndex(tone.length);
    const float endFreq = tone.freqEnd > 0 ? tone.freqEnd : tone.freq;
    std::vector<float> phases(partials.size(), 0.0f);
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at < 0) continue;
        if (at >= static_cast<int>(out.samples.size())) break;
        const float t = static_cast<float>(i) / kSampleRate;
        const float progress = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
        // The pitch moves by equal ratios in equal times, which the ear hears as an even glide:
        // 160 to 45 Hz passes about 85 Hz halfway. The start frequency is a divisor and must not
        // be 0.
        const float freq = tone.freq * std::pow(endFreq / tone.freq, progress);
        float value = 0;
        for (size_t p = 0; p < partials.size(); ++p) {
            const auto [ratio, gain] = partials[p];
            // Higher overtones die away sooner, as in struck or plucked things.
            const float extraDecay = tone.decay * 0.6f * (ratio - 1.0f);
            value += gain * std::sin(phases[p]) * std::exp(-extraDecay * t);
            // Phase is accumulated step by step so that a changing frequency causes no jumps in
            // the wave. Wrapping at a full turn keeps the number small and the float precise.
            phases[p] = std::fmod(phases[p] + kTwoPi * freq * ratio / kSampleRate, kTwoPi);
        }
        out.samples[at] += tone.amp * value * Envelope(t, tone.length, tone.attack, tone.decay, tone.release);
    }
}

void Add(Signal& out, const NoiseBurst& noise) {
    const int first = ToIndex(noise.start);
    const int count = ToIndex(noise.length);
    const float endCutoff = noise.lowpassEndHz > 0 ? noise.lowpassEndHz : noise.lowpassHz;
    uint32_t state = noise.seed ? noise.seed : 1;
    float low = 0, highState = 0;
    const float highCoefficient = noise.highpassHz > 0 ? OnePoleCoefficient(noise.highpassHz) : 0.0f;
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at >= static_cast<int>(out.samples.size())) break;
        const float t = static_cast<float>(i) / kSampleRate;
        const float progress = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
        const float cutoff = noise.lowpassHz * std::pow(endCutoff / noise.lowpassHz, progress);
        low += OnePoleCoefficient(cutoff) * (NextNoise(state) - low);
        float value = low;
        if (highCoefficient > 0) {
            // The high-pass is the signal minus its own low-passed copy.
            highState += highCoefficient * (value - highState);
            value -= highState;
        }
        // Checked only here, so the noise and both filters keep running through the part that lies
        // before the buffer.
        if (at >= 0)
            out.samples[at] += noise.amp * value * Envelope(t, noise.length, noise.attack, noise.decay, 0.005f);
    }
}

void Finish(Signal& signal, float peak, bool fadeTail) {
    float loudest = 0;
    for (float s : signal.samples) loudest = std::max(loudest, std::abs(s));
    // A silent signal has no peak to divide by and stays as it is.
    if (loudest > 0) {
        const float gain = peak / loudest;
        for (float& s : signal.samples) s *= gain;
    }
    if (!fadeTail) return;
    // 44100 / 200 is 220 samples, about 5 ms. Counting from the end, the last sample is multiplied
    // by 0.
    const size_t fade = std::min(signal.samples.size(), static_cast<size_t>(kSampleRate / 200));
    for (size_t i = 0; i < fade; ++i) signal.samples[signal.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// Note 69 is 440 Hz and twelve steps double it, so 81 gives 880 Hz.
float MidiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

}  // namespace synth
