// Pictures: any bytes either decode into an RGBA image within the size limit or are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = engine::Image::Decode(data, size, "fuzz");
    if (!image) return 0;
    const int w = image->width(), h = image->height();
    if (w < 1 || h < 1 || w > engine::Image::MaxSide || h > engine::Image::MaxSide) std::abort();
    if (image->pixels().size() != static_cast<size_t>(w) * h * 4) std::abort();
    return 0;
}
