/*
 * Collects encoded values in a growing byte vector that the caller reads back with bytes(). The
 * numeric writers wider than a byte reduce their value to an unsigned bit pattern and share
 * WriteBigEndian, so byte order is decided in one place. Nothing marks types or field boundaries,
 * so a reader must take the values in the order they were written.
 */
#pragma once
// Writes big-endian numbers and length-prefixed UTF-8 strings: the layout Java's DataOutputStream
// writes and the game's DataInputStream reads.
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class DataOutputStream {
public:
    // The cast keeps the two's complement bits: -2 becomes FF FF FF FE.
    void WriteInt(int32_t value) { WriteBigEndian(static_cast<uint32_t>(value), 4); }
    void WriteShort(int16_t value) { WriteBigEndian(static_cast<uint16_t>(value), 2); }
    void WriteLong(int64_t value) { WriteBigEndian(static_cast<uint64_t>(value), 8); }
    void WriteFloat(float value) { WriteBigEndian(std::bit_cast<uint32_t>(value), 4); }
    void WriteDouble(double value) { WriteBigEndian(std::bit_cast<uint64_t>(value), 8); }
    void WriteByte(uint8_t value) { bytes_.push_back(value); }
    // A 16-bit byte count, then the text's UTF-8 bytes.
    void WriteUTF(const std::string& text) {
        // Checked before anything is appended, so a refused text leaves the stream unchanged.
        if (text.size() > 0xFFFF)
            throw std::length_error("a text of " + std::to_string(text.size()) + " bytes is longer than 65535");
        WriteBigEndian(text.size(), 2);
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    void WriteBytes(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    void WriteBigEndian(uint64_t value, int width) {
        // Highest byte first: 258 in two bytes gives 01 02.
        for (int i = width - 1; i >= 0; --i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};
