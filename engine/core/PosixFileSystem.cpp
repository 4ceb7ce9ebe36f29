/*
 * Carries out file operations with POSIX calls and reports a failure as its errno value, an empty
 * code meaning success. Open hands out a PosixFile that owns its descriptor until Close or
 * destruction. Written bytes may stay in the kernel's cache until Sync, and a new or renamed entry
 * needs SyncDirectory on its folder as well, so a durable save uses both.
 */
#include "engine/core/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace engine {
namespace {

// Call it straight after the failing call, before another one overwrites errno. The generic
// category lets callers compare the result with std::errc values.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

class PosixFile : public WritableFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    // An error from this close is lost; a caller that needs it calls Close first.
    ~PosixFile() override { Close(); }

    std::error_code Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // write may take fewer bytes than asked, so the loop drops what was taken and goes on
            // with the rest.
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return LastError();
            // Without this, a write that takes nothing would loop forever.
            if (n == 0) return std::make_error_code(std::errc::io_error);
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return {};
    }
    std::error_code Sync() override { return ::fsync(fd_) == 0 ? std::error_code{} : LastError(); }
    std::error_code Close() override {
        if (fd_ < 0) return {};
        int fd = fd_;
        // Cleared before closing, so a second Close or the destructor cannot close a descriptor
        // number that has since been reused.
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code{} : LastError();
    }

private:
    int fd_;
};

}  // namespace

std::error_code PosixFileSystem::Open(const std::filesystem::path& file, Create how,
                                      std::unique_ptr<WritableFile>& opened) {
    // New fails if the file exists; otherwise an existing file is emptied.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (how == Create::New ? O_EXCL : O_TRUNC);
    int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0) return LastError();
    opened = std::make_unique<PosixFile>(fd);
    return {};
}

std::error_code PosixFileSystem::Read(const std::filesystem::path& file, size_t limit, std::string& bytes) {
    bytes.clear();
    // Non-blocking: a named pipe in place of the file must not hang the reader.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LastError();
    struct stat info {};
    std::error_code ec;
    if (::fstat(fd, &info) != 0) {
        ec = LastError();
    } else if (!S_ISREG(info.st_mode)) {
        ec = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    } else {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ec = LastError();
                break;
            }
            if (n == 0) break;
            // Tested before appending, so bytes never grows past limit; a file of exactly limit
            // bytes is accepted.
            if (bytes.size() + static_cast<size_t>(n) > limit) {
                ec = std::make_error_code(std::errc::file_too_large);
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // A failed read leaves no partial content behind.
    if (ec) bytes.clear();
    return ec;
}

std::error_code PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : LastError();
}

std::error_code PosixFileSystem::Remove(const std::filesystem::path& file) {
    return ::unlink(file.c_str()) == 0 ? std::error_code{} : LastError();
}

std::error_code PosixFileSystem::MakeDirectory(const std::filesystem::path& dir) {
    return ::mkdir(dir.c_str(), 0755) == 0 ? std::error_code{} : LastError();
}

std::error_code PosixFileSystem::SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    // The error is captured before close, which could change errno.
    std::error_code ec = ::fsync(fd) == 0 ? std::error_code{} : LastError();
    ::close(fd);
    return ec;
}

std::error_code PosixFileSystem::List(const std::filesystem::path& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return LastError();
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return {};
}

}  // namespace engine
