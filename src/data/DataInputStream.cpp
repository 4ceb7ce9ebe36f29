/*
 * Reads binary table data from a memory stream and decodes UTF-8 text. Numbers are big-endian, and
 * a list is a count followed by that many elements. ReadFullyInto is the strict core: it delivers
 * the full number of bytes or throws, while Read and ReadLine report the end of the data through
 * their results. The reads share one stream position, so they must be made in the order in which
 * the fields were written.
 */
#include "data/DataInputStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

int MemoryStream::Read(uint8_t* buffer, int count) {
    // With 3 bytes left, a request for 8 copies 3. A position past the end gives 0, and the inner
    // max turns a negative count into 0, since std::clamp needs an upper bound that is not below
    // the lower one.
    int n = static_cast<int>(std::clamp<int64_t>(Length() - position_, 0, std::max(count, 0)));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

// The methods here reach the stream through this call, so a missing stream ends in an exception
// and not in a null dereference.
MemoryStream& DataInputStream::Stream() const {
    if (!stream_) throw std::runtime_error("Stream is null");
    return *stream_;
}

int DataInputStream::Available() const {
    const MemoryStream& s = Stream();
    return static_cast<int>(std::max<int64_t>(s.Length() - s.Position(), 0));
}

int DataInputStream::Read() {
    return Stream().ReadByte();
}

int DataInputStream::Read(std::vector<uint8_t>& buffer, int offset, int length) {
    // The signs are tested before the conversion to size_t, where a negative number would become a
    // huge one. Adding as size_t avoids the overflow that two large ints could cause.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + length > buffer.size())
        throw std::out_of_range("Read: offset " + std::to_string(offset) + " and length " + std::to_string(length) +
                                " do not fit a buffer of " + std::to_string(buffer.size()));
    // The result can be smaller than `length` near the end of the data; ReadFully is the variant
    // that insists on all of it.
    return Stream().Read(buffer.data() + offset, length);
}

// Turns the negative end mark of ReadByte into an exception, for callers to whom missing data is
// an error.
int DataInputStream::ReadOne() {
    int b = Stream().ReadByte();
    if (b < 0) throw EndOfStreamException();
    return b;
}

// The first byte read ends up highest: the bytes 01 02 with width 2 give 0x0102, which is 258. A
// width larger than the scratch buffer makes ReadFullyInto throw.
uint64_t DataInputStream::ReadBigEndian(int width) {
    ReadFullyInto(scratch_, sizeof scratch_, 0, width);
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | scratch_[i];
    return value;
}

float DataInputStream::ReadFloat() {
    // The bits are taken over as they are and not converted as a number: the bytes 3F 80 00 00
    // give 1.0f.
    return std::bit_cast<float>(static_cast<uint32_t>(ReadBigEndian(4)));
}

double DataInputStream::ReadDouble() {
    return std::bit_cast<double>(ReadBigEndian(8));
}

std::string DataInputStream::DecodeUTF(int size) {
    if (size < 0) throw std::out_of_range("DecodeUTF: negative size " + std::to_string(size));
    // The buffer only grows and is reused between calls. It can be longer than the current text,
    // so `size` and not the buffer's own length is passed to the decoder.
    if (static_cast<size_t>(size) > stringBuffer_.size()) stringBuffer_ = std::vector<uint8_t>(size);
    ReadFullyInto(stringBuffer_.data(), stringBuffer_.size(), 0, size);
    return DecodeUTF8(stringBuffer_.data(), size);
}

void DataInputStream::ReadFully(std::vector<uint8_t>& buffer, int offset, int length) {
    ReadFullyInto(buffer.data(), buffer.size(), offset, length);
}

void DataInputStream::ReadFully(std::vector<int8_t>& buffer, int offset, int length) {
    ReadFullyInto(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size(), offset, length);
}

void DataInputStream::ReadFullyInto(uint8_t* buffer, size_t bufferSize, int offset, int length) {
    if (length < 0 || offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bufferSize)
        throw std::out_of_range("ReadFully: offset " + std::to_string(offset) + " and length " +
                                std::to_string(length) + " do not fit a buffer of " + std::to_string(bufferSize));
    // Zero bytes are granted before the null test, because data() of an empty vector may be null.
    if (length == 0) return;
    MemoryStream& stream = Stream();
    if (!buffer) throw std::invalid_argument("buffer is null");
    int done = 0;
    // On short input the bytes that were there have already been consumed when the exception is
    // thrown.
    while (done < length) {
        int n = stream.Read(buffer + offset + done, length - done);
        if (n <= 0) throw EndOfStreamException();
        done += n;
    }
}

// Only '\n' ends a line, and it is dropped; a '\r' before it stays in the text. An empty line
// gives an empty string, nullopt means that no data was left, and a last line without a line break
// is still returned.
std::optional<std::string> DataInputStream::ReadLine() {
    std::string line;
    bool any = false;
    for (int b; (b = Read()) >= 0;) {
        any = true;
        if (b == '\n') return line;
        // One character per byte: bytes from 0x80 on are the characters U+0080 … U+00FF.
        if (b < 0x80) {
            line += static_cast<char>(b);
        } else {
            // The byte 0xE9 becomes the pair C3 A9: its top two bits give 0xC0 | 3, its low six
            // bits 0x80 | 0x29.
            line += static_cast<char>(0xC0 | (b >> 6));
            line += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    if (!any) return std::nullopt;
    return line;
}

std::vector<int> DataInputStream::ReadListInt() {
    std::vector<int> list(ReadUnsignedShort());
    for (int& element : list) element = ReadInt();
    return list;
}

std::vector<bool> DataInputStream::ReadListBool() {
    const int count = ReadUnsignedShort();
    // std::vector<bool> packs its elements into bits and has no bool& to loop over, so this list
    // is built by appending.
    std::vector<bool> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) list.push_back(ReadBoolean());
    return list;
}

std::vector<std::string> DataInputStream::ReadListString() {
    const int count = ReadUnsignedShort();
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back(ReadUTF());
    return list;
}

std::vector<int64_t> DataInputStream::ReadListLong() {
    std::vector<int64_t> list(ReadUnsignedShort());
    for (int64_t& element : list) element = ReadLong();
    return list;
}

std::vector<float> DataInputStream::ReadListFloat() {
    std::vector<float> list(ReadUnsignedShort());
    for (float& element : list) element = ReadFloat();
    return list;
}

TestStruct DataInputStream::ReadTestStruct() {
    TestStruct value;
    // The order of these reads is the order of the fields in the data.
    value.Ele1 = ReadInt();
    value.Ele2 = ReadUTF();
    return value;
}

void DataInputStream::Mark(int readLimit) {
    markPosition_ = Stream().Position();
    markLimit_ = readLimit;
}

void DataInputStream::Reset() {
    // A negative mark position means that no mark is set, and the stream goes back to its start.
    Stream().SetPosition(markPosition_ < 0 ? 0 : markPosition_);
}

// Stops at the end of the data: with 5 bytes left, Skip(8) moves by 5 and returns 5. A negative
// count does nothing, so this cannot step back.
int64_t DataInputStream::Skip(int64_t count) {
    if (count <= 0) return 0;
    const int64_t skipped = std::min<int64_t>(count, Available());
    MemoryStream& stream = Stream();
    stream.SetPosition(stream.Position() + skipped);
    return skipped;
}

int DataInputStream::SkipBytes(int count) {
    Skip(count);
    return count;
}

// Copies well-formed sequences unchanged and writes U+FFFD for malformed ones, so the result is
// valid UTF-8 whatever the input.
std::string DecodeUTF8(const uint8_t* bytes, size_t size) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(size);
    size_t i = 0;
    while (i < size) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must be in (no overlong forms,
        // no surrogates, nothing above U+10FFFF).
        int length = 0;
        // Four lead bytes narrow this range. E0 80 80 would be a long form of U+0000, so 0xE0
        // needs a second byte from 0xA0 on; ED A0 80 would be the surrogate U+D800, so 0xED stops
        // at 0x9F.
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, low = 0xA0;
        else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
        else if (lead == 0xED) length = 3, high = 0x9F;
        else if (lead >= 0xEE && lead <= 0xEF) length = 3;
        else if (lead == 0xF0) length = 4, low = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        else if (lead == 0xF4) length = 4, high = 0x8F;
        // A length of 0 marks a byte that cannot start a sequence, such as a stray continuation
        // byte, 0xC0 or 0xFF. It is replaced alone and decoding resumes at the next byte.
        if (length == 0) {
            text += kReplacement;
            ++i;
            continue;
        }
        // The longest valid start of a sequence counts as one bad character.
        size_t good = 1;
        // In E2 82 41 the first two bytes fit and 41 does not: `good` ends at 2, one replacement
        // is written, and 41 is then decoded as "A". As `good` is at least 1, the outer loop
        // always advances.
        while (good < static_cast<size_t>(length) && i + good < size) {
            const uint8_t b = bytes[i + good];
            const bool ok = good == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
            if (!ok) break;
            ++good;
        }
        if (good == static_cast<size_t>(length)) text.append(reinterpret_cast<const char*>(bytes + i), length);
        else text += kReplacement;
        i += good;
    }
    return text;
}

// The strict counterpart of DecodeUTF8: it throws on a broken sequence instead of replacing it. It
// handles sequences of one to three bytes, each giving one UTF-16 unit; other lead bytes end in
// the last exception. The caller's buffer is working space that can be reused between calls.
std::u16string ConvertUTF8WithBuf(const std::vector<uint8_t>& bytes, std::vector<char16_t>& buffer, int offset,
                                  int size) {
    if (offset < 0 || size < 0 || static_cast<size_t>(offset) + size > bytes.size())
        throw std::out_of_range("ConvertUTF8WithBuf: offset " + std::to_string(offset) + " and size " +
                                std::to_string(size) + " do not fit " + std::to_string(bytes.size()) + " bytes");
    // One unit per input byte is enough, since each sequence takes at least one byte and writes
    // one unit.
    if (buffer.size() < static_cast<size_t>(size)) buffer.resize(size);
    int count = 0, s = 0;
    while (count < size) {
        const uint8_t a = bytes[offset + count++];
        if (a < 0x80) {
            buffer[s++] = a;
        } else if ((a & 0xE0) == 0xC0) {
            if (count >= size) throw UTFDataFormatException("K0062");
            const uint8_t b = bytes[offset + count++];
            if ((b & 0xC0) != 0x80) throw UTFDataFormatException("K0062");
            buffer[s++] = static_cast<char16_t>(((a & 0x1F) << 6) | (b & 0x3F));
        } else if ((a & 0xF0) == 0xE0) {
            // `count` already stands behind the lead byte, so two more bytes need count + 1 <
            // size: a lone sequence of 3 bytes passes with 2 < 3, one cut to 2 bytes throws.
            if (count + 1 >= size) throw UTFDataFormatException("K0063");
            const uint8_t b = bytes[offset + count++];
            const uint8_t c = bytes[offset + count++];
            if ((b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) throw UTFDataFormatException("K0064");
            // E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is 0x20AC, the euro sign.
            buffer[s++] = static_cast<char16_t>(((a & 0x0F) << 12) | ((b & 0x3F) << 6) | (c & 0x3F));
        } else {
            throw UTFDataFormatException("K0065");
        }
    }
    // The buffer may still hold units of an earlier, longer text, so only the first `s` are
    // copied.
    return std::u16string(buffer.data(), s);
}
