#pragma once
// Reads big-endian numbers and length-prefixed UTF-8 strings from bytes, the layout of Java's
// DataOutputStream. A read past the end throws EndOfStreamException; callers catch and log.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class EndOfStreamException : public std::runtime_error {
public:
    EndOfStreamException() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

class UTFDataFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TestStruct {
    int Ele1 = 0;
    std::string Ele2;
};

enum class PropType : int { Body = 0, Component = 1, FlyComponent = 2 };

// Bytes held in memory with a read position.
class MemoryStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemoryStream(const uint8_t* data, size_t size) : bytes_(data, data + size) {}

    int64_t Length() const { return static_cast<int64_t>(bytes_.size()); }
    int64_t Position() const { return position_; }
    void SetPosition(int64_t position) { position_ = position; }
    // The next byte, or -1 at the end.
    int ReadByte() { return position_ < Length() ? bytes_[position_++] : -1; }
    // Up to `count` bytes into `buffer`; the number read.
    int Read(uint8_t* buffer, int count);

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

class DataInputStream {
public:
    explicit DataInputStream(std::unique_ptr<MemoryStream> stream) : stream_(std::move(stream)) {}
    explicit DataInputStream(std::vector<uint8_t> bytes) : stream_(std::make_unique<MemoryStream>(std::move(bytes))) {}
    DataInputStream(const uint8_t* data, size_t size) : stream_(std::make_unique<MemoryStream>(data, size)) {}

    int Available() const;
    int Read();
    int Read(std::vector<uint8_t>& buffer) { return Read(buffer, 0, static_cast<int>(buffer.size())); }
    int Read(std::vector<uint8_t>& buffer, int offset, int length);
    bool ReadBoolean() { return ReadOne() != 0; }
    int8_t ReadByte() { return static_cast<int8_t>(ReadOne()); }
    uint8_t ReadUnsignedByte() { return static_cast<uint8_t>(ReadOne()); }
    int16_t ReadShort() { return static_cast<int16_t>(ReadBigEndian(2)); }
    uint16_t ReadUnsignedShort() { return static_cast<uint16_t>(ReadBigEndian(2)); }
    char16_t ReadChar() { return static_cast<char16_t>(ReadBigEndian(2)); }
    int32_t ReadInt() { return static_cast<int32_t>(ReadBigEndian(4)); }
    int64_t ReadLong() { return static_cast<int64_t>(ReadBigEndian(8)); }
    float ReadFloat();
    double ReadDouble();
    std::string ReadUTF() { return DecodeUTF(ReadUnsignedShort()); }
    std::string DecodeUTF(int size);
    void ReadFully(std::vector<uint8_t>& buffer) { ReadFully(buffer, 0, static_cast<int>(buffer.size())); }
    void ReadFully(std::vector<uint8_t>& buffer, int offset, int length);
    void ReadFully(std::vector<int8_t>& buffer) { ReadFully(buffer, 0, static_cast<int>(buffer.size())); }
    void ReadFully(std::vector<int8_t>& buffer, int offset, int length);
    // Bytes up to a '\n', one character per byte; nullopt at the end when nothing was read.
    std::optional<std::string> ReadLine();

    std::vector<int> ReadListInt();
    std::vector<bool> ReadListBool();
    std::vector<std::string> ReadListString();
    std::vector<int64_t> ReadListLong();
    std::vector<float> ReadListFloat();
    TestStruct ReadTestStruct();
    PropType ReadPropType() { return static_cast<PropType>(ReadInt()); }

    void Mark(int readLimit);
    void Reset();
    int64_t Skip(int64_t count);
    int SkipBytes(int count);
    void Close() { stream_.reset(); }

private:
    MemoryStream& Stream() const;
    int ReadOne();
    uint64_t ReadBigEndian(int width);
    void ReadFullyInto(uint8_t* buffer, size_t bufferSize, int offset, int length);

    std::unique_ptr<MemoryStream> stream_;
    uint8_t scratch_[8] = {};
    int64_t markPosition_ = -1;
    int markLimit_ = -1;
    // One string buffer for every reader: the game only ever reads one data file at a time.
    inline static std::vector<uint8_t> stringBuffer_ = std::vector<uint8_t>(5120);
};

// Standard UTF-8 to UTF-8 text; every invalid sequence becomes U+FFFD.
std::string DecodeUTF8(const uint8_t* bytes, size_t size);

// Java's modified UTF-8 (one-, two- and three-byte forms) into UTF-16, using `buffer` as scratch.
// Throws UTFDataFormatException "K0062", "K0063", "K0064" or "K0065" on a malformed sequence.
std::u16string ConvertUTF8WithBuf(const std::vector<uint8_t>& bytes, std::vector<char16_t>& buffer, int offset,
                                  int size);
