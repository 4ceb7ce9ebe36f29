/*
 * Turns a signal into a complete WAV file in memory, a 44-byte header followed by the samples, and
 * puts it on disk through a temporary file. The Put helpers write the low byte first whatever the
 * machine's own byte order is, as the format demands.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace synth {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xff));
}
// Copies exactly four characters, so a tag must have at least that many.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::string WriteWav(const std::filesystem::path& file, const Signal& signal) {
    constexpr uint16_t kChannels = 1, kBits = 16;
    const auto dataBytes = static_cast<uint32_t>(signal.samples.size() * sizeof(int16_t));
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // This size leaves out the tag and the size field themselves: 44 header bytes minus 8 is 36,
    // plus the samples.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);  // integer PCM
    Put16(bytes, kChannels);
    Put32(bytes, kSampleRate);
    Put32(bytes, kSampleRate * kChannels * kBits / 8);
    Put16(bytes, kChannels * kBits / 8);
    Put16(bytes, kBits);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (float s : signal.samples) {
        // Clamping comes first, as a value beyond full scale would wrap round in 16 bits. Full
        // scale maps to 32767 and -32767.
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }

    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot open " + temporary.string() + " for writing";
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return "cannot write " + temporary.string();
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) return "cannot rename " + temporary.string() + ": " + error.message();
    return "";
}

}  // namespace synth
