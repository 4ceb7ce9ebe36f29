/*
 * Builds durable file writes out of the single steps a FileSystem offers. Contents are written and
 * synced first, and the folder is synced last so that the name survives too. KeepUnderFreeName
 * makes its folder with MakeDirectories and then tries names through WriteNewFile.
 */
#include "engine/core/FileSystem.h"

#include <atomic>

#include "engine/core/PosixFileSystem.h"

namespace engine {
namespace {

// Constant-initialised: it outlives every writer that may still use it at exit.
constinit PosixFileSystem disk;
constinit std::atomic<FileSystem*> installed{nullptr};

// A bare file name has an empty parent path, which stands for the working directory.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

}  // namespace

FileSystem& FileSystem::Current() {
    FileSystem* fs = installed.load();
    return fs ? *fs : disk;
}

void FileSystem::Use(FileSystem* fs) {
    installed.store(fs);
}

std::error_code ReplaceFile(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    std::unique_ptr<WritableFile> out;
    std::error_code ec = fs.Open(tmp, FileSystem::Create::Replace, out);
    if (ec) return ec;
    ec = out->Write(bytes);
    if (!ec) ec = out->Sync();
    // Closed even after a failed write or sync; the earlier error is the one reported.
    std::error_code closed = out->Close();
    if (!ec) ec = closed;
    if (!ec) ec = fs.Rename(tmp, file);
    if (ec) {
        fs.Remove(tmp);
        return ec;
    }
    return fs.SyncDirectory(FolderOf(file));
}

std::error_code WriteNewFile(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes) {
    std::unique_ptr<WritableFile> out;
    std::error_code ec = fs.Open(file, FileSystem::Create::New, out);
    // Returns before the cleanup below, so a file that already existed is not removed.
    if (ec) return ec;
    ec = out->Write(bytes);
    if (!ec) ec = out->Sync();
    std::error_code closed = out->Close();
    if (!ec) ec = closed;
    if (ec) {
        fs.Remove(file);
        return ec;
    }
    return fs.SyncDirectory(FolderOf(file));
}

// Tries the deepest folder first and climbs only when a parent is missing. With only "a" present,
// "a/b/c" fails, the recursion makes "a/b" and syncs "a", then "c" is made and "a/b" synced.
std::error_code MakeDirectories(FileSystem& fs, const std::filesystem::path& dir) {
    if (dir.empty() || dir == dir.root_path()) return {};
    std::error_code ec = fs.MakeDirectory(dir);
    if (ec == std::errc::file_exists) return {};
    if (ec == std::errc::no_such_file_or_directory) {
        ec = MakeDirectories(fs, dir.parent_path());
        if (!ec) ec = fs.MakeDirectory(dir);
    }
    if (ec) return ec;
    return fs.SyncDirectory(FolderOf(dir));
}

std::error_code KeepUnderFreeName(FileSystem& fs, const std::filesystem::path& dir, const std::string& stem,
                                  const std::string& ext, std::string_view bytes, std::filesystem::path& kept) {
    std::error_code ec = MakeDirectories(fs, dir);
    if (ec) return ec;
    for (int n = 0; n < 1000; ++n) {
        std::string name = stem;
        if (n) name.append("-").append(std::to_string(n));
        name.append(ext);
        std::filesystem::path file = dir / name;
        ec = WriteNewFile(fs, file, bytes);
        // Only a taken name moves on to the next, up to stem-999; another error would probably
        // recur under each name, so it ends the search.
        if (ec == std::errc::file_exists) continue;
        if (!ec) kept = file;
        return ec;
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace engine
