/*
 * Finds, reads and writes resource files in two folders whose paths are static strings, empty
 * until Init fills them. Reads try the update directory first and can fall back to the package,
 * which is read through IOAndroidLoader; writes go only to the update directory. Named lookups and
 * writes pass IsSafeName before a path is built. The folder helpers at the end take whole paths
 * and use neither the base folders nor that check.
 */
#include "assets/IOTools.h"

#include <filesystem>

#include "assets/IOAndroidLoader.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Bundle.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;

namespace {

// The slash at the end matters: names are glued straight onto it, and PackageRoot cuts exactly
// this text off again.
constexpr const char* kPackageFolder = "ResEx/";

void MissingFolder(const std::string& folder) {
    engine::Log::Error("Error, dir不存在：" + folder);
}

// UTF-16 text (a byte-order mark says so) as UTF-8.
std::string FromUtf16(const std::vector<uint8_t>& bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]));
    };
    // Starts after the two bytes of the byte-order mark; an odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600, written below as F0 9F 98 80. The extra step skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate still here had no partner, and UTF-8 cannot encode it, so it becomes the
        // replacement character.
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// The first content root that has the package folder wins. With none, both package paths stay
// empty, which the lookups take as "no package".
void IOTools::Init() {
    packageResBasePath.clear();
    for (const auto& root : engine::Resources::Roots()) {
        std::error_code ec;
        if (fs::is_directory(root / kPackageFolder, ec)) {
            packageResBasePath = (root / kPackageFolder).string();
            break;
        }
    }
    std::error_code ec;
    packageResBaseWWWPath = packageResBasePath.empty() ? "" : "file://" + fs::absolute(packageResBasePath, ec).string();
    const fs::path update = engine::Application::persistentDataPath() / "Config" / "res";
    if (auto error = engine::MakeDirectories(engine::FileSystem::Current(), update))
        engine::Log::Error("IOTools: cannot make the update directory " + update.string() + ": " + error.message());
    // Set even when the directory could not be made; a later write tries to make it again.
    updateResBasePath = update.string() + "/";
}

void IOTools::Reset() {
    packageResBasePath.clear();
    packageResBaseWWWPath.clear();
    updateResBasePath.clear();
}

// Hands back the path above the package folder with its slash: "data/ResEx/" gives "data/". Empty
// when Init found no package.
std::string IOTools::PackageRoot() {
    const std::string_view folder = kPackageFolder;
    if (!packageResBasePath.ends_with(folder)) return {};
    return packageResBasePath.substr(0, packageResBasePath.size() - folder.size());
}

bool IOTools::IsSafeName(const std::string& name) {
    return engine::IsSafeEntryName(name);
}

// Without the test for an empty base, the bare name would be looked up in the working directory. A
// folder of that name does not count as a resource.
bool IOTools::IsResInUpdateDir(const std::string& name) {
    if (updateResBasePath.empty() || !IsSafeName(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(getUpdateResPath(name), ec);
}

bool IOTools::IsResInPackage(const std::string& name) {
    if (packageResBasePath.empty() || !IsSafeName(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(GetPackageResPath(name), ec);
}

std::optional<std::vector<uint8_t>> IOTools::GetResFileDataFromUpdateDir(const std::string& name) {
    // Only logs; the next line returns none, since an empty name leads to the folder itself, which
    // is no regular file.
    if (name.empty()) engine::Log::Error("GetResFileData name is null!");
    if (!IsResInUpdateDir(name)) return std::nullopt;
    std::string bytes;
    if (auto error = engine::FileSystem::Current().Read(getUpdateResPath(name), MaxFileSize, bytes)) {
        engine::Log::Error("IOTools: cannot read " + getUpdateResPath(name) + ": " + error.message());
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A file that exists in the update directory but cannot be read also falls back to the package. An
// empty one does not: it is found, with zero bytes.
std::optional<std::vector<uint8_t>> IOTools::GetResFileData(const std::string& name, bool fromPackage) {
    if (auto bytes = GetResFileDataFromUpdateDir(name)) return bytes;
    if (fromPackage && !name.empty()) return GetPackageFileData(name);
    return std::nullopt;
}

// The loader works from the content root, so the package folder is put back in front: "a.aab" is
// asked for as "ResEx/a.aab".
std::optional<std::vector<uint8_t>> IOTools::GetPackageFileData(const std::string& name) {
    return IOAndroidLoader::Instance()->GetBytes(kPackageFolder + name);
}

// The result is UTF-8 without a byte-order mark, which picks the decoding; bytes without one are
// passed on unchanged. An empty file gives none, while a file holding only the mark gives an empty
// string.
std::optional<std::string> IOTools::GetResFileString(const std::string& name, bool fromPackage) {
    auto bytes = GetResFileData(name, fromPackage);
    if (!bytes || bytes->empty()) return std::nullopt;
    const auto& b = *bytes;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return FromUtf16(b, false);
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return FromUtf16(b, true);
    const size_t skip = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    return std::string(b.begin() + static_cast<long>(skip), b.end());
}

bool IOTools::writeFileToUpdateDir(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    return writeStringToUpdateDir(name, std::string(bytes.begin(), bytes.end()));
}

bool IOTools::writeStringToUpdateDir(const std::string& name, const std::string& text) {
    if (updateResBasePath.empty() || !IsSafeName(name)) {
        engine::Log::Error("IOTools: refused to write '" + name + "' (it must stay inside the update directory)");
        return false;
    }
    const fs::path file = getUpdateResPath(name);
    auto& disk = engine::FileSystem::Current();
    // The name may contain subfolders, so the parent is made first; the file is replaced only if
    // that worked, and one error variable reports either failure.
    std::error_code error = engine::MakeDirectories(disk, file.parent_path());
    if (!error) error = engine::ReplaceFile(disk, file, text);
    if (error) engine::Log::Error("IOTools: cannot write " + file.string() + ": " + error.message());
    return !error;
}

// A name that is unsafe or not there is ignored without a log line from here.
void IOTools::DeleteFileFromUpdateDir(const std::string& name) {
    if (IsResInUpdateDir(name)) engine::FileSystem::Current().Remove(getUpdateResPath(name));
}

// Empties the folder but keeps it. Without recursive, subfolders stay with all their content.
void IOTools::DeleteAllFiles(const std::string& folder, bool recursive) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return MissingFolder(folder);
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.is_directory(ec)) {
            if (recursive) fs::remove_all(item.path(), ec);
        } else {
            fs::remove(item.path(), ec);
        }
    }
}

// Looks at this one level only; a subfolder with the same name is no match.
bool IOTools::ExistSameNameFile(const std::string& folder, const std::string& fileName) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        MissingFolder(folder);
        return false;
    }
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (!item.is_directory(ec) && item.path().filename() == fileName) return true;
    return false;
}

// Copies the files of one level and leaves the source as it is; subfolders are skipped.
void IOTools::MoveFiles(const std::string& source, const std::string& target, bool clearTargetFirst) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return MissingFolder(source);
    if (clearTargetFirst) DeleteAllFiles(target, true);
    for (const auto& item : fs::directory_iterator(source, ec)) {
        if (item.is_directory(ec)) continue;
        std::error_code copyError;
        // With copy_options::none a file already in the target is an error, not overwritten. It
        // has its own error code, so one failure is logged and the loop goes on.
        fs::copy_file(item.path(), fs::path(target) / item.path().filename(), fs::copy_options::none, copyError);
        if (copyError)
            engine::Log::Error("IOTools: cannot copy " + item.path().string() + " into " + target + ": " +
                               copyError.message());
    }
}
