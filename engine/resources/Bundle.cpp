/*
 * Loads a ZIP archive into memory and answers lookups from the copy. Open and FromMemory each make
 * a libzip source and hand it to BundleReader::Read, which opens the archive; Fill then copies the
 * entries out through ReadEntry, and ReadManifest checks the manifest last, once the entries are
 * in the map. The first check that fails sets the error text and ends in a null bundle, so a
 * half-filled one never reaches the caller.
 */
#include "engine/resources/Bundle.h"

#include <zip.h>

#include <algorithm>

namespace engine {
namespace {

// libzip's archive and error handles, closed however a check ends.
struct ArchiveCloser {
    // zip_discard closes without writing anything back and also frees the source the archive took
    // over.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

class ZipError {
public:
    ZipError() { zip_error_init(&error_); }
    ~ZipError() { zip_error_fini(&error_); }
    zip_error_t* get() { return &error_; }
    // Copied into a std::string, because libzip's text belongs to error_ and goes away with it.
    std::string text() { return zip_error_strerror(&error_); }

private:
    zip_error_t error_;
};

// Bytes outside 'A' to 'Z' pass unchanged whatever the locale, so non-ASCII letters must match
// exactly.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Reads one entry whole, exactly the size the archive claims; the CRC is checked at its end.
bool ReadEntry(zip_t* archive, zip_uint64_t index, const std::string& name, uint64_t size, std::vector<uint8_t>& bytes,
               std::string& error) {
    EntryFile file(zip_fopen_index(archive, index, 0));
    if (!file) {
        error = "entry '" + name + "' cannot be read: " + zip_strerror(archive);
        return false;
    }
    // One byte more than claimed, so that a longer entry shows and the read runs on to the end,
    // where libzip compares the CRC. With a claim of 10 the buffer is 11: an entry of 10 bytes
    // stops at got = 10, one of 12 fills the buffer to 11 and is refused. The caller has already
    // limited size, so the sum cannot overflow.
    bytes.resize(size + 1);
    uint64_t got = 0;
    while (got < bytes.size()) {
        // zip_fread may return fewer bytes than asked for, hence the loop; 0 means the end of the
        // entry.
        zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            error = "entry '" + name + "' is damaged: " + zip_file_strerror(file.get());
            return false;
        }
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    if (got != size) {
        error = "entry '" + name + "' holds " + (got > size ? "more" : "fewer") + " bytes than the " +
                std::to_string(size) + " it claims";
        return false;
    }
    bytes.resize(size);
    return true;
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/') return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, count as
    // below 0x20, and UTF-8 names would be refused.
    for (char c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Whole parts are compared, so "a..b" passes while "a/../b" fails at its second part. "a/"
        // fails too, because the part after its last slash is empty; Fill therefore strips that
        // slash from folder entries first.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Two dots in a row are refused anywhere, even inside a name such as "a..b"; single dots after the
// first character are fine.
bool IsSafeBundleName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '_' || c == '-' || c == '.';
                       }) &&
           name.find("..") == std::string_view::npos;
}

// Checks an opened archive whole and fills the bundle from it.
struct BundleReader {
    static std::shared_ptr<const Bundle> Read(zip_source_t* source, const std::string& where,
                                              std::string_view expectedName, std::string& error) {
        ZipError zerr;
        Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, zerr.get()));
        if (!archive) {
            // libzip takes over the source only when the open succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            error = "not a bundle archive: " + zerr.text();
            return nullptr;
        }
        auto bundle = std::make_shared<Bundle>();
        bundle->where_ = where;
        return Fill(*bundle, archive.get(), expectedName, error) ? bundle : nullptr;
    }

    // Works through the entries in archive order and checks each one's name and claimed size
    // before any memory is set aside for its bytes. Folder entries are not stored, though they
    // count towards MaxEntries.
    static bool Fill(Bundle& bundle, zip_t* archive, std::string_view expectedName, std::string& error) {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0 || count > Bundle::MaxEntries) {
            error = "holds " + std::to_string(count) + " entries (at most " + std::to_string(Bundle::MaxEntries) + ")";
            return false;
        }
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // A field of st means something only when its bit in st.valid is set, so both name and
            // size are asked for before use.
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_SIZE)) {
                error = "entry " + std::to_string(i) + " cannot be read: " + zip_strerror(archive);
                return false;
            }
            std::string name = st.name;
            if (!name.empty() && name.back() == '/') {
                // A folder entry, as zip tools write them: only its name needs to be sound.
                name.pop_back();
                if (!IsSafeEntryName(name)) {
                    error = "the folder name '" + name + "' leaves the bundle";
                    return false;
                }
                continue;
            }
            if (!IsSafeEntryName(name)) {
                error = "the entry name '" + name + "' leaves the bundle";
                return false;
            }
            // The comparison is exact: two names that differ only in case are two entries.
            if (bundle.entries_.count(name)) {
                error = "the entry '" + name + "' is there twice";
                return false;
            }
            // The single size is tested first, which also keeps the sum far from overflowing. With
            // 200 MiB already held, an entry of 60 MiB passes the first test but fails the second,
            // as 260 is over 256.
            if (st.size > Bundle::MaxEntrySize || bundle.totalBytes_ + st.size > Bundle::MaxTotalSize) {
                error =
                    "entry '" + name + "' claims " + std::to_string(st.size) + " bytes, more than a bundle may hold";
                return false;
            }
            std::vector<uint8_t> bytes;
            if (!ReadEntry(archive, static_cast<zip_uint64_t>(i), name, st.size, bytes, error)) return false;
            bundle.totalBytes_ += st.size;
            bundle.entries_.emplace(std::move(name), std::move(bytes));
        }
        return ReadManifest(bundle, expectedName, error);
    }

    // Format and version are settled before the name is looked at. The manifest also stays in
    // entries_ as an ordinary entry.
    static bool ReadManifest(Bundle& bundle, std::string_view expectedName, std::string& error) {
        auto it = bundle.entries_.find(Bundle::ManifestEntry);
        if (it == bundle.entries_.end()) {
            error = std::string("has no ") + Bundle::ManifestEntry;
            return false;
        }
        std::string parseError;
        auto json = ParseJson(std::string_view(reinterpret_cast<const char*>(it->second.data()), it->second.size()),
                              &parseError);
        if (!json || !json->is_object()) {
            error = std::string(Bundle::ManifestEntry) + " is not a JSON object" + (json ? "" : ": " + parseError);
            return false;
        }
        auto format = json->find("format");
        if (format == json->end() || *format != Bundle::Format) {
            error = std::string(Bundle::ManifestEntry) + ": \"format\" is not \"" + Bundle::Format + "\"";
            return false;
        }
        auto version = json->find("version");
        // The integer test comes first because a JSON 1.0 would compare equal to 1.
        if (version == json->end() || !version->is_number_integer() || *version != Bundle::FormatVersion) {
            error = std::string(Bundle::ManifestEntry) + ": format version " +
                    (version == json->end() ? std::string("missing") : version->dump()) + " is not " +
                    std::to_string(Bundle::FormatVersion);
            return false;
        }
        auto name = json->find("name");
        if (name == json->end() || !name->is_string() || !IsSafeBundleName(name->get<std::string>())) {
            error = std::string(Bundle::ManifestEntry) + ": \"name\" is not a bundle name";
            return false;
        }
        // Only ASCII case may differ from the expected name; the bundle keeps the manifest's own
        // spelling.
        if (!expectedName.empty() && !SameIgnoringCase(name->get<std::string>(), expectedName)) {
            error = "is the bundle '" + name->get<std::string>() + "', not '" + std::string(expectedName) + "'";
            return false;
        }
        bundle.name_ = name->get<std::string>();
        // Moved last, because name still points into *json on the line before.
        bundle.manifest_ = std::move(*json);
        return true;
    }
};

std::shared_ptr<const Bundle> Bundle::Open(const std::filesystem::path& file, uint64_t offset,
                                           std::string_view expectedName, std::string& error) {
    std::error_code ec;
    // A folder or other non-regular file gets size 0, so it ends in the same error as a missing or
    // empty file.
    const uint64_t fileSize = std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    if (ec || fileSize == 0) {
        error = "no such file";
        return nullptr;
    }
    if (offset >= fileSize) {
        error =
            "the offset " + std::to_string(offset) + " lies beyond the file's " + std::to_string(fileSize) + " bytes";
        return nullptr;
    }
    ZipError zerr;
    // The length -1 takes everything from offset to the end of the file.
    zip_source_t* source = zip_source_file_create(file.c_str(), offset, -1, zerr.get());
    if (!source) {
        error = "cannot be opened: " + zerr.text();
        return nullptr;
    }
    return BundleReader::Read(source, file.string(), expectedName, error);
}

std::shared_ptr<const Bundle> Bundle::FromMemory(std::span<const uint8_t> bytes, const std::string& where,
                                                 std::string_view expectedName, std::string& error) {
    ZipError zerr;
    // The 0 tells libzip not to free the buffer. It reads straight from the caller's bytes, which
    // must last until this call returns; the bundle keeps its own copies.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, zerr.get());
    if (!source) {
        error = "cannot be opened: " + zerr.text();
        return nullptr;
    }
    return BundleReader::Read(source, where, expectedName, error);
}

// The pointer leads into the bundle's map, so the caller must hold the bundle for as long as it
// uses the bytes.
const std::vector<uint8_t>* Bundle::Entry(std::string_view path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
}

// "Skins/Balls/ballWood.png" is cut to "ballWood.png" and then to "ballWood". Only the last
// extension goes, so "a.b.png" is found as "a.b".
std::vector<std::string> Bundle::FindByAssetName(std::string_view assetName) const {
    std::vector<std::string> found;
    for (const auto& [path, bytes] : entries_) {
        std::string_view file = path;
        if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
        // A dot in first place starts the name rather than an extension, so ".hidden" stays whole.
        if (size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
        if (path != ManifestEntry && SameIgnoringCase(file, assetName)) found.push_back(path);
    }
    return found;
}

}  // namespace engine
