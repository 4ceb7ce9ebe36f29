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

// The decoded sound, or nullopt with `error` saying what is wrong with the bytes.
std::optional<DecodedWav> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine
