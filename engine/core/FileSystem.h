#pragma once
// The one road to the disk for files the game keeps (the preferences store, damaged copies, saved
// games). Every operation reports its error; nothing throws. The real disk is PosixFileSystem;
// tests put in a PowerCutFileSystem, which forgets what was never synced.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

// A file opened for writing. Closed (without a sync) when destroyed.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    // Writes every byte or reports why not (some may have been written).
    virtual std::error_code Write(std::string_view bytes) = 0;
    // The written bytes are on the disk when this returns without an error.
    virtual std::error_code Sync() = 0;
    virtual std::error_code Close() = 0;
};

class FileSystem {
public:
    enum class Create {
        Replace,  // an existing file is emptied
        New,      // an existing file is an error (file_exists)
    };

    virtual ~FileSystem() = default;
    virtual std::error_code Open(const std::filesystem::path& file, Create how,
                                 std::unique_ptr<WritableFile>& opened) = 0;
    // The whole file; file_too_large when it holds more than `limit` bytes, no_such_file_or_directory
    // when it is not there.
    virtual std::error_code Read(const std::filesystem::path& file, size_t limit, std::string& bytes) = 0;
    // Replaces `to` if it exists. Reaches the disk only with a sync of both folders.
    virtual std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual std::error_code Remove(const std::filesystem::path& file) = 0;
    // file_exists when the folder is already there.
    virtual std::error_code MakeDirectory(const std::filesystem::path& dir) = 0;
    // The folder's entries (files created, renamed or removed in it) reach the disk.
    virtual std::error_code SyncDirectory(const std::filesystem::path& dir) = 0;
    // The names in a folder, sorted.
    virtual std::error_code List(const std::filesystem::path& dir, std::vector<std::string>& names) = 0;

    // The file system the game writes through: the real disk unless a test installed another.
    static FileSystem& Current();
    // nullptr puts the real disk back. The caller keeps `fs` alive while it is installed.
    static void Use(FileSystem* fs);
};

// Replaces `file` whole, atomically: a temporary file next to it is written, synced and renamed over
// it, then the folder is synced. On an error the old file is as it was and the temporary is gone.
std::error_code ReplaceFile(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes);

// Writes bytes into a file that must not exist yet and makes it durable with its folder entry.
std::error_code WriteNewFile(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes);

// Creates the folder and every missing parent, each made durable in its own parent.
std::error_code MakeDirectories(FileSystem& fs, const std::filesystem::path& dir);

// Keeps bytes in dir/<stem><ext>, or dir/<stem>-1<ext>, -2 … when taken: never over an earlier file.
// Sets `kept` to the file written.
std::error_code KeepUnderFreeName(FileSystem& fs, const std::filesystem::path& dir, const std::string& stem,
                                  const std::string& ext, std::string_view bytes, std::filesystem::path& kept);

}  // namespace engine
