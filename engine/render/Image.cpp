/*
 * Holds pictures as tightly packed RGBA bytes and moves them to and from PNG through libpng.
 * LoadFile reads a file's bytes and passes them to Decode. Decode and ReadSize both start with
 * BeginRead, which checks the header before pixel memory is set aside, so they refuse the same
 * headers with the same log lines. Reading and writing report failure by an empty result or false
 * plus a log line.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Deflate packs at most 1032 bytes into one: a file's pixel data cannot be larger than that.
constexpr uint64_t kDeflateMaxRatio = 1032;

// The bytes a PNG's pixel rows take before compression (filter byte included), from its header
// (IHDR follows the 8-byte signature and the chunk's length and type: width, height, depth, type).
uint64_t RawSize(const uint8_t* png, uint32_t width, uint32_t height) {
    // These offsets are 8 signature bytes, 8 for the chunk's length and type, then 4 each for
    // width and height. At least 26 bytes must be there, so this runs only after libpng has
    // accepted the header.
    const uint8_t depth = png[24], colourType = png[25];
    const uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Rows are padded to whole bytes: 10 one-bit grey pixels take 10 bits, so 2 bytes, plus the
    // filter byte makes 3. The arithmetic is 64-bit so that large sides cannot wrap.
    const uint64_t rowBits = uint64_t{width} * channels * depth;
    return uint64_t{height} * (1 + (rowBits + 7) / 8);
}

}  // namespace

Color32 Color32::From(Color c) {
    // Adding 0.5 rounds to nearest, as the cast only truncates: 0.5 becomes 127.5, then 128, and
    // 1.0 becomes 255.5, cut to 255.
    auto q = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Image::Image(int width, int height, Color32 fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    // Skipping the fill keeps the untouched zero pages from the allocator unwritten.
    if (fill == Color32{}) return;  // already clear
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

// Outside the picture this reads as transparent black, and Set ignores the write, so callers may
// run over the edges.
Color32 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::FlipVertically() {
    size_t row = static_cast<size_t>(width_) * 4;
    // Swaps rows from both ends inwards; with 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
}

namespace {

// Reads and checks a PNG's header: the size is checked before a single pixel is allocated. False
// (logged, `png` freed) when the bytes cannot become a picture.
bool BeginRead(png_image& png, const uint8_t* bytes, size_t size, const std::string& where) {
    png = png_image{};
    png.version = PNG_IMAGE_VERSION;
    if (size == 0 || !png_image_begin_read_from_memory(&png, bytes, size)) {
        Log::Error("Image: '" + where + "' is not a PNG picture (" + (size ? png.message : "empty") + ")");
        png_image_free(&png);
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > Image::MaxSide || png.height > Image::MaxSide) {
        Log::Error("Image: '" + where + "' is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                   ", more than the largest side of " + std::to_string(Image::MaxSide));
        png_image_free(&png);
        return false;
    }
    // An 8192x8192 RGBA picture of 8 bits needs 268443648 raw bytes, so a file below 260120 bytes
    // is turned away here.
    if (RawSize(bytes, png.width, png.height) > size * kDeflateMaxRatio) {
        Log::Error("Image: '" + where + "' holds too little data for " + std::to_string(png.width) + "x" +
                   std::to_string(png.height) + " pixels; it could not be decoded");
        png_image_free(&png);
        return false;
    }
    // On success libpng's read state is still open: the caller must finish the read or free it.
    return true;
}

}  // namespace

std::optional<std::pair<int, int>> Image::ReadSize(const uint8_t* bytes, size_t size, const std::string& where) {
    png_image png;
    if (!BeginRead(png, bytes, size, where)) return std::nullopt;
    // Freeing releases libpng's internal state only; width and height stay readable in the struct.
    png_image_free(&png);
    return std::pair{static_cast<int>(png.width), static_cast<int>(png.height)};
}

std::optional<Image> Image::Decode(const uint8_t* bytes, size_t size, const std::string& where) {
    // PNG only, through libpng.
    png_image png;
    if (!BeginRead(png, bytes, size, where)) return std::nullopt;
    // Set between begin and finish, this makes libpng convert whatever the file holds to four
    // bytes per pixel, which is the size of the Image buffer.
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels_.data(), 0, nullptr)) {
        Log::Error("Image: '" + where + "' could not be decoded (" + png.message + ")");
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> Image::LoadFile(const std::filesystem::path& file) {
    auto bytes = Resources::ReadFile(file);
    if (!bytes) {
        Log::Error("Image: cannot read '" + file.string() + "'");
        return std::nullopt;
    }
    return Decode(bytes->data(), bytes->size(), file.string());
}

bool Image::SavePng(const std::filesystem::path& file) const {
    if (empty()) {
        Log::Error("Image: nothing to save to '" + file.string() + "'");
        return false;
    }
    std::error_code ec;
    // With an error code this does not throw; a folder that could not be made shows up as the
    // failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, file.string().c_str(), 0, pixels_.data(), 0, nullptr)) {
        Log::Error("Image: cannot write '" + file.string() + "' (" + png.message + ")");
        return false;
    }
    return true;
}

}  // namespace engine
