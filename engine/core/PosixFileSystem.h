#pragma once
// The real disk, through POSIX calls: open, write, fsync, rename, fsync of the folder.
#include "engine/core/FileSystem.h"

namespace engine {

class PosixFileSystem : public FileSystem {
public:
    std::error_code Open(const std::filesystem::path& file, Create how, std::unique_ptr<WritableFile>& opened) override;
    std::error_code Read(const std::filesystem::path& file, size_t limit, std::string& bytes) override;
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code Remove(const std::filesystem::path& file) override;
    std::error_code MakeDirectory(const std::filesystem::path& dir) override;
    std::error_code SyncDirectory(const std::filesystem::path& dir) override;
    std::error_code List(const std::filesystem::path& dir, std::vector<std::string>& names) override;
};

}  // namespace engine
