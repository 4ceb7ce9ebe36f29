/*
 * ReadWavLayout walks the chunks, checks the format and notes where the samples lie;
 * DecodeWavSamples then converts them to floats, and DecodeWav runs the two in that order. The
 * decoding step does no checks of its own: it relies on a layout read from the very same bytes.
 * Values are put together byte by byte, so neither the alignment of the data nor the byte order of
 * the machine matters.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxFrequency = 768000;

// Little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before its shift; a high byte moved up 24 bits as a plain int
// could run into the sign.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool IsTag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Accepts only formats that DecodeSample can convert, and otherwise sets `error`. The caller has
// already cut the chunk to the bytes present, so the length tests here cover every field read.
std::optional<Format> ReadFormat(std::span<const uint8_t> chunk, std::string& error) {
    if (chunk.size() < 16) {
        error = "the format chunk is too short";
        return std::nullopt;
    }
    Format f;
    f.tag = Read16(&chunk[0]);
    f.channels = Read16(&chunk[2]);
    f.frequency = Read32(&chunk[4]);
    f.blockAlign = Read16(&chunk[12]);
    f.bits = Read16(&chunk[14]);
    // The real tag replaces the extensible one before the format is judged, so both layouts go
    // through the same checks below.
    if (f.tag == kFormatExtensible) {
        if (chunk.size() < 40) {
            error = "the extensible format chunk is too short";
            return std::nullopt;
        }
        f.tag = Read16(&chunk[24]);  // the sub-format GUID starts with the plain format tag
    }
    const bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool real = f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
    if (!pcm && !real) {
        error = "unsupported sample format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) + " bits";
        return std::nullopt;
    }
    if (f.channels < 1 || f.channels > kMaxChannels) {
        error = "unsupported channel count " + std::to_string(f.channels);
        return std::nullopt;
    }
    if (f.frequency < 1 || f.frequency > kMaxFrequency) {
        error = "unsupported sample rate " + std::to_string(f.frequency);
        return std::nullopt;
    }
    // Stereo at 16 bits must give 2 * 16 / 8 = 4. This agreement keeps decoding inside the data
    // chunk, as frames are counted in blocks but read as channels times sample bytes. It also
    // rules out a zero block size, by which the frame count is divided.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match the channels and bits";
        return std::nullopt;
    }
    return f;
}

float DecodeSample(const uint8_t* p, const Format& f) {
    float value = 0;
    if (f.tag == kFormatFloat) {
        if (f.bits == 32) {
            uint32_t raw = Read32(p);
            float v;
            std::memcpy(&v, &raw, sizeof v);
            value = v;
        } else {
            uint64_t raw = Read32(p) | (static_cast<uint64_t>(Read32(p + 4)) << 32);
            double v;
            std::memcpy(&v, &raw, sizeof v);
            value = static_cast<float>(v);
        }
        // Tested before the clamp, which would let a NaN through.
        if (!std::isfinite(value)) return 0;
        return std::clamp(value, -1.0f, 1.0f);
    }
    switch (f.bits) {
        // 0 becomes -1, 128 becomes 0 and 255 becomes about 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit PCM is unsigned
        case 16: return static_cast<int16_t>(Read16(p)) / 32768.0f;
        case 24: {
            // The three bytes go to the top of the word so that their sign bit becomes its sign
            // bit, and the shift down then keeps the sign: FF FF FF turns into -256, then -1.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        // Divided as double, because a float cannot hold all 32-bit integers exactly.
        default: return static_cast<float>(static_cast<int32_t>(Read32(p)) / 2147483648.0);
    }
}

}  // namespace

std::optional<WavLayout> ReadWavLayout(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || !IsTag(&bytes[0], "RIFF") || !IsTag(&bytes[8], "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    std::optional<Format> format;
    size_t dataAt = 0, dataSize = 0;
    // Kept apart from the size, so that an empty data chunk is reported as having no samples and
    // not as missing.
    bool haveData = false;
    size_t at = 12;
    // Leaves room for a whole chunk header, so `available` cannot wrap. The first format and first
    // data chunk count, in either order; others are skipped.
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = &bytes[at];
        const size_t available = bytes.size() - at - 8;
        // A size past the end is what streaming writers leave behind: take what is there.
        const size_t size = std::min<size_t>(Read32(header + 4), available);
        if (IsTag(header, "fmt ") && !format) {
            format = ReadFormat(bytes.subspan(at + 8, size), error);
            if (!format) return std::nullopt;
        } else if (IsTag(header, "data") && !haveData) {
            dataAt = at + 8;
            dataSize = size;
            haveData = true;
        }
        // A 5-byte chunk moves on by 8 + 5 + 1 = 14. A chunk cut short at the end of the bytes
        // ends the loop.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!format) {
        error = "no format chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    WavLayout layout;
    // A partial block at the end is dropped: 10 bytes in blocks of 4 make 2 frames.
    layout.frames = dataSize / static_cast<size_t>(format->blockAlign);
    if (layout.frames == 0) {
        error = "no samples";
        return std::nullopt;
    }
    layout.channels = format->channels;
    layout.frequency = static_cast<int>(format->frequency);
    layout.floatingPoint = format->tag == kFormatFloat;
    layout.bits = format->bits;
    layout.dataOffset = dataAt;
    return layout;
}

std::vector<float> DecodeWavSamples(std::span<const uint8_t> bytes, const WavLayout& layout) {
    const size_t count = layout.frames * static_cast<size_t>(layout.channels);
    std::vector<float> samples(count);
    const uint8_t* data = &bytes[layout.dataOffset];
    if (!layout.floatingPoint && layout.bits == 16) {
        // Nearly every sound the game ships: a loop the compiler can widen.
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(Read16(&data[i * 2])) / 32768.0f;
        return samples;
    }
    // DecodeSample looks at just the tag and the bits, so the other fields stay unset.
    Format format;
    format.tag = layout.floatingPoint ? kFormatFloat : kFormatPcm;
    format.bits = layout.bits;
    const size_t sampleBytes = static_cast<size_t>(layout.bits / 8);
    for (size_t i = 0; i < count; ++i) samples[i] = DecodeSample(&data[i * sampleBytes], format);
    return samples;
}

std::optional<DecodedWav> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
    auto layout = ReadWavLayout(bytes, error);
    if (!layout) return std::nullopt;
    DecodedWav out;
    out.channels = layout->channels;
    out.frequency = layout->frequency;
    out.samples = DecodeWavSamples(bytes, *layout);
    return out;
}

}  // namespace engine
