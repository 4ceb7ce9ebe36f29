// Sound files: any bytes either decode into whole frames of samples within [-1, 1] or are refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto wav = engine::DecodeWav(std::span<const uint8_t>(data, size), error);
    if (!wav) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (wav->channels < 1 || wav->frequency < 1 || wav->samples.empty() ||
        wav->samples.size() % static_cast<size_t>(wav->channels) != 0)
        std::abort();
    for (float s : wav->samples)
        if (!(s >= -1.0f && s <= 1.0f)) std::abort();
    return 0;
}
