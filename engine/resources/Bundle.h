#pragma once
// A bundle: content files under their resource paths ("Model/ballWood.json", "Skins/Balls/ballWood.png")
// packed in a ZIP archive with a manifest "bundle.json" (docs/bundles.md). Bundles come from strangers,
// so opening one checks it whole before anything is used: the manifest's format, version and name,
// every entry's name (it must stay inside its folder), its size against what the archive claims, and
// its CRC-32. The archive is read into memory and closed at once; a bundle never changes afterwards.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class Bundle {
public:
    static constexpr const char* Format = "dropmerge-bundle";
    static constexpr int FormatVersion = 1;
    static constexpr const char* ManifestEntry = "bundle.json";
    // Limits that keep a hostile archive from taking the machine's memory.
    static constexpr uint64_t MaxEntrySize = 64ull << 20;
    static constexpr uint64_t MaxTotalSize = 256ull << 20;
    static constexpr int64_t MaxEntries = 4096;

    // Opens the archive at `offset` bytes into `file`. `expectedName` (when not empty) is the name the
    // manifest must carry. Null with `error` set (one line, no file name) when it cannot be used.
    static std::shared_ptr<const Bundle> Open(const std::filesystem::path& file, uint64_t offset,
                                              std::string_view expectedName, std::string& error);
    // The same from bytes in memory; `where` names them.
    static std::shared_ptr<const Bundle> FromMemory(std::span<const uint8_t> bytes, const std::string& where,
                                                    std::string_view expectedName, std::string& error);

    const std::string& name() const { return name_; }
    const std::string& where() const { return where_; }
    const Json& manifest() const { return manifest_; }
    // The entry's bytes; null when the bundle has no such entry.
    const std::vector<uint8_t>* Entry(std::string_view path) const;
    const std::map<std::string, std::vector<uint8_t>, std::less<>>& entries() const { return entries_; }
    // The entries whose file name, without its extension, is `assetName` (ASCII case ignored), in
    // path order: how an asset is found by its name alone.
    std::vector<std::string> FindByAssetName(std::string_view assetName) const;
    uint64_t totalBytes() const { return totalBytes_; }

private:
    friend struct BundleReader;
    std::string name_, where_;
    Json manifest_;
    std::map<std::string, std::vector<uint8_t>, std::less<>> entries_;
    uint64_t totalBytes_ = 0;
};

// An entry name that stays inside its bundle: relative, '/'-separated, no "." or ".." part, no empty
// part, no backslash, colon (drive letters), control character or NUL, at most 255 bytes.
bool IsSafeEntryName(std::string_view name);
// A bundle's name, one file name of letters, digits, '_', '-' and '.' (not leading), at most 128 bytes.
bool IsSafeBundleName(std::string_view name);

}  // namespace engine
