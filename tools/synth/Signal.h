#pragma once
// Mono signal building blocks for the game's sounds: tones with pitch sweeps and decays, filtered
// noise bursts, and the final level pass. Everything is plain arithmetic on a fixed seed, so the same
// recipe always gives the same samples.
#include <cstdint>
#include <utility>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;

struct Signal {
    std::vector<float> samples;
    explicit Signal(float seconds);
    float seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

// Overtone recipes: (frequency ratio, gain) pairs.
using Partials = std::vector<std::pair<float, float>>;
const Partials& Pure();  // a sine
const Partials& Warm();  // soft organ-like tone
const Partials& Bell();  // inharmonic, metallic

struct Tone {
    float start = 0;      // seconds
    float length = 0.2f;  // seconds, release included
    float freq = 440;     // Hz at the start
    float freqEnd = 0;    // Hz at the end; 0 holds the pitch
    float amp = 0.5f;
    float attack = 0.005f;               // linear rise, seconds
    float decay = 8;                     // exponential fall per second; 0 holds the level
    float release = 0.02f;               // linear fade at the end, seconds
    const Partials* partials = nullptr;  // null: Pure()
};

struct NoiseBurst {
    float start = 0;
    float length = 0.1f;
    float amp = 0.3f;
    float attack = 0.001f;
    float decay = 20;
    float lowpassHz = 4000;  // cut-off at the start
    float lowpassEndHz = 0;  // cut-off at the end; 0 holds it
    float highpassHz = 0;    // 0: none
    uint32_t seed = 1;
};

void Add(Signal& out, const Tone& tone);
void Add(Signal& out, const NoiseBurst& noise);

// Scales the loudest sample to `peak` and, for one-shots, fades the last few milliseconds so the
// sound never ends on a click.
void Finish(Signal& signal, float peak, bool fadeTail);

float MidiToHz(float note);

}  // namespace synth
