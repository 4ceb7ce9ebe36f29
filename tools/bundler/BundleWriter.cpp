/*
 * Packs named byte strings into one ZIP file with libzip. The constructor stamps the manifest, Add
 * collects entries, and Write checks the bundle name and each entry name before it opens the
 * archive, so a refused name leaves an existing file as it was.
 */
#include "BundleWriter.h"

#include <zip.h>

#include <fstream>
#include <iostream>
#include <iterator>

#include "engine/resources/Bundle.h"

namespace {

// Pictures and sounds of ours are already packed or gain little; text shrinks well.
bool Compresses(const std::string& entry) {
    // The test minds case and knows just these two endings; other entries, ".wav" among them, are
    // deflated.
    return !(entry.ends_with(".png") || entry.ends_with(".jpg"));
}

// 1 January 1980, the first moment a ZIP time stamp can hold.
constexpr time_t kFixedTime = 315532800;

}  // namespace

BundleWriter::BundleWriter(std::string name, nlohmann::ordered_json manifest)
    : name_(std::move(name)), manifest_(std::move(manifest)) {
    // Set after the caller's fields are taken over, so these three replace fields of the same
    // name.
    manifest_["format"] = engine::Bundle::Format;
    manifest_["version"] = engine::Bundle::FormatVersion;
    manifest_["name"] = name_;
}

bool BundleWriter::Write(const std::filesystem::path& file) const {
    if (!engine::IsSafeBundleName(name_)) {
        std::cerr << "bundler: '" << name_ << "' is not a bundle name (letters, digits, '_', '-', '.')\n";
        return false;
    }
    // libzip keeps pointers to these bytes and reads them in zip_close, so the copy must live
    // until then. The manifest goes in last and replaces an added entry of its name.
    std::map<std::string, std::string> all = entries_;
    all[engine::Bundle::ManifestEntry] = manifest_.dump(2) + "\n";
    for (const auto& [entry, bytes] : all)
        if (!engine::IsSafeEntryName(entry)) {
            std::cerr << "bundler: the entry name '" << entry << "' would leave the bundle\n";
            return false;
        }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t zerr;
        zip_error_init_with_code(&zerr, error);
        std::cerr << "bundler: cannot write " << file << ": " << zip_error_strerror(&zerr) << "\n";
        zip_error_fini(&zerr);
        return false;
    }
    for (const auto& [entry, bytes] : all) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source belongs to the archive only once zip_file_add succeeds; until then it is
            // freed here.
            if (source) zip_source_free(source);
            std::cerr << "bundler: cannot add " << entry << " to " << file << ": " << zip_strerror(archive) << "\n";
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 Compresses(entry) ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    }
    if (zip_close(archive) != 0) {
        std::cerr << "bundler: cannot write " << file << ": " << zip_strerror(archive) << "\n";
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end does not set bad(), so an empty file counts as read.
    return !in.bad();
}
