/*
 * Builds WAV files in memory, byte by byte, and checks what DecodeWav makes of them. Small helpers
 * stack up: the integer writers feed the chunk writer and the format bodies, and Wav wraps these
 * into a whole RIFF file. One table holds files that must decode, with their expected samples as
 * floats from -1 to 1; another holds broken files with the exact error text each must give. No
 * files on disk are needed, and a new case is usually one more row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"

using engine::DecodeWav;

namespace {

using Bytes = std::vector<uint8_t>;

// RIFF numbers are little-endian, so the low byte goes first: 0x1234 is written as 0x34, 0x12.
void Put16(Bytes& b, uint16_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
}
void Put32(Bytes& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
// A nonzero declared size is written in place of the real one, so that a chunk can lie about its
// length; 0 means the real size and cannot itself be declared. The tag must have at least four
// characters. A body of odd length gets a pad byte that the size field does not count.
void PutChunk(Bytes& b, const char* tag, const Bytes& body, uint32_t declared = 0) {
    b.insert(b.end(), tag, tag + 4);
    Put32(b, declared ? declared : static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}

// Writes the 16-byte format body. A negative blockAlign means work it out: 2 channels of 16 bits
// give 4 bytes a frame. Any other value is written as given, which is how a mismatch such as 3
// gets into a file.
Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    Bytes f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    const uint16_t align = blockAlign >= 0 ? uint16_t(blockAlign) : uint16_t(channels * bits / 8);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    return f;
}

// The tag 0xFFFE says that the real format stands in the first two bytes of the GUID. The
// extension size of 22 counts what follows it: 2 for the valid bits, 4 for the mask and 16 for the
// GUID, which makes the body 40 bytes long.
Bytes Extensible(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f = Format(0xFFFE, channels, rate, bits);
    Put16(f, 22);    // extension size
    Put16(f, bits);  // valid bits
    Put32(f, 0);     // channel mask
    Put16(f, subFormat);
    f.insert(f.end(), 14, 0);  // rest of the GUID
    return f;
}

// An empty format leaves the format chunk out altogether, and the bytes in before must already be
// complete chunks. The RIFF size counts from the WAVE tag on, so it leaves out the first 8 bytes
// of the file.
Bytes Wav(const Bytes& format, const Bytes& data, const Bytes& before = {}, uint32_t declaredData = 0) {
    Bytes body{'W', 'A', 'V', 'E'};
    body.insert(body.end(), before.begin(), before.end());
    if (!format.empty()) PutChunk(body, "fmt ", format);
    PutChunk(body, "data", data, declaredData);
    Bytes file{'R', 'I', 'F', 'F'};
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Copies the floats in the machine's own byte order, which matches the file format on a
// little-endian machine.
Bytes Floats(const std::vector<float>& values) {
    Bytes b(values.size() * 4);
    std::memcpy(b.data(), values.data(), b.size());
    return b;
}

}  // namespace

TEST(WavDecoder, ReadsEveryIntegerAndFloatLayout) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes doubles(16);
    const double d[2] = {0.5, -0.25};
    std::memcpy(doubles.data(), d, 16);
    Bytes oddList;
    PutChunk(oddList, "LIST", {'a', 'b', 'c'});  // odd size: a pad byte follows

    struct Case {
        std::string what;
        Bytes file;
        int channels;
        std::vector<float> samples;
    };
    // Full scale is a power of two, so the lowest integer gives exactly -1 and the highest stays
    // just below 1. Eight-bit samples are centred on 128: 255 becomes 127/128 and 0 becomes -1. A
    // NaN must turn into silence and 2.0 must be clamped to 1. In the last row, 6 bytes at 4 a
    // frame hold one whole frame, so two samples come out and the rest is dropped.
    const std::vector<Case> cases{
        {"8-bit unsigned", Wav(Format(1, 1, 8000, 8), {128, 255, 0}), 1, {0, 127 / 128.0f, -1}},
        {"16-bit", Wav(Format(1, 1, 8000, 16), {0, 0, 0xff, 0x7f, 0, 0x80}), 1, {0, 32767 / 32768.0f, -1}},
        {"24-bit",
         Wav(Format(1, 1, 8000, 24), {0, 0, 0, 0xff, 0xff, 0x7f, 0, 0, 0x80}),
         1,
         {0, 8388607 / 8388608.0f, -1}},
        {"32-bit", Wav(Format(1, 1, 8000, 32), {0, 0, 0, 0x40, 0, 0, 0, 0x80}), 1, {0.5f, -1}},
        {"float, with a NaN and an overshoot",
         Wav(Format(3, 1, 8000, 32), Floats({0.25f, nan, 2.0f})),
         1,
         {0.25f, 0, 1}},
        {"double", Wav(Format(3, 1, 8000, 64), doubles), 1, {0.5f, -0.25f}},
        {"extensible stereo", Wav(Extensible(1, 2, 8000, 16), {0, 0x40, 0, 0xc0}), 2, {0.5f, -0.5f}},
        {"padded chunk before the format", Wav(Format(1, 1, 8000, 16), {0, 0x40}, oddList), 1, {0.5f}},
        {"data size past the end", Wav(Format(1, 1, 8000, 16), {0, 0x40, 0, 0xc0}, {}, 0xFFFFFFFF), 1, {0.5f, -0.5f}},
        {"partial last frame", Wav(Format(1, 2, 8000, 16), {0, 0x40, 0, 0xc0, 0, 0x40}), 2, {0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto wav = DecodeWav(c.file, error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->frequency, 8000);
        ASSERT_EQ(wav->samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(wav->samples[i], c.samples[i], 1e-6f) << i;
    }
}

TEST(WavDecoder, RefusesWhatIsNotASound) {
    Bytes shortFormat = Format(1, 1, 8000, 16);
    // Cuts the last field, the bits per sample, off the 16-byte body.
    shortFormat.resize(14);
    struct Case {
        Bytes file;
        std::string error;
    };
    // The error strings are compared whole, so a change of wording in the decoder has to be made
    // here too. The 0xFFFE row uses the plain 16-byte body, which lacks the extension that this
    // tag calls for.
    const std::vector<Case> cases{
        {{}, "not a RIFF/WAVE file"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
        {Wav({}, {0, 0}), "no format chunk"},
        {Wav(Format(1, 1, 8000, 16), {}), "no samples"},
        {Wav(Format(1, 1, 8000, 12), {0, 0}), "unsupported sample format 1 with 12 bits"},
        {Wav(Format(2, 1, 8000, 16), {0, 0}), "unsupported sample format 2 with 16 bits"},
        {Wav(Format(1, 0, 8000, 16), {0, 0}), "unsupported channel count 0"},
        {Wav(Format(1, 9, 8000, 16), {0, 0}), "unsupported channel count 9"},
        {Wav(Format(1, 1, 0, 16), {0, 0}), "unsupported sample rate 0"},
        {Wav(Format(1, 2, 8000, 16, 3), {0, 0, 0, 0}), "block size 3 does not match the channels and bits"},
        {Wav(shortFormat, {0, 0}), "the format chunk is too short"},
        {Wav(Format(0xFFFE, 1, 8000, 16), {0, 0}), "the extensible format chunk is too short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeWav(c.file, error));
        EXPECT_EQ(error, c.error);
    }
    // A file cut off before its data.
    Bytes noData = Wav(Format(1, 1, 8000, 16), {0, 0});
    // The data chunk takes 8 bytes of header and 2 of samples, so removing 10 ends the file right
    // after the format chunk, while the RIFF size still counts them.
    noData.resize(noData.size() - 10);
    std::string error;
    EXPECT_FALSE(DecodeWav(noData, error));
    EXPECT_EQ(error, "no data chunk");
}
