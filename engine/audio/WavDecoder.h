#pragma once
// Reads RIFF/WAVE bytes: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits, plain
// or in the extensible layout, one to eight channels.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedWav {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved, each within [-1, 1]
};

// Where a file's sound lies and how it is coded, read from its chunks without touching a sample.
struct WavLayout {
    int channels = 0;
    int frequency = 0;
    size_t frames = 0;
    bool floatingPoint = false;
    int bits = 0;
    size_t dataOffset = 0;  // the first sample's byte
};

// The layout of a usable sound, or nullopt with `error` saying what is wrong with the bytes.
std::optional<WavLayout> ReadWavLayout(std::span<const uint8_t> bytes, std::string& error);
// The samples of bytes whose layout ReadWavLayout gave.
std::vector<float> DecodeWavSamples(std::span<const uint8_t> bytes, const WavLayout& layout);
// Both at once.
std::optional<DecodedWav> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine
