#pragma once
// A disk in memory that knows, per file and per folder, what was written and what was synced, so a
// test can cut the power after any numbered operation and start again on what is left. Every
// operation that changes something counts (open, write, sync, close, rename, remove, make folder,
// sync folder); reads and listings do not.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/FileSystem.h"

namespace engine {

class PowerCutFileSystem : public FileSystem {
public:
    // What a power cut does to the folder changes (creates, renames, removes) not yet synced.
    enum class Unsynced {
        FolderChangesLost,     // none reached the disk
        FolderChangesReached,  // all reached it, though the files' unsynced bytes did not
    };

    PowerCutFileSystem();

    std::error_code Open(const std::filesystem::path& file, Create how, std::unique_ptr<WritableFile>& opened) override;
    std::error_code Read(const std::filesystem::path& file, size_t limit, std::string& bytes) override;
    std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code Remove(const std::filesystem::path& file) override;
    std::error_code MakeDirectory(const std::filesystem::path& dir) override;
    std::error_code SyncDirectory(const std::filesystem::path& dir) override;
    std::error_code List(const std::filesystem::path& dir, std::vector<std::string>& names) override;

    // Operations counted so far.
    int operations() const;
    // The power goes out right after operation `n`: every later operation fails with io_error and
    // changes nothing.
    void CutPowerAfter(int n);
    // Operation `n` fails with `error` and changes nothing.
    void FailOperation(int n, std::errc error);
    // Writes beyond this many bytes in all files fail with no_space_on_device.
    void SetCapacity(size_t bytes);

    // The disk as the next start finds it: the power is cut now (if it was not already), unsynced
    // bytes are gone and unsynced folder changes are treated as `unsynced` says.
    std::unique_ptr<PowerCutFileSystem> AfterRestart(Unsynced unsynced) const;

    // The bytes a reader would see now, or nothing when the file is not there.
    std::optional<std::string> Contents(const std::filesystem::path& file) const;

private:
    struct Node {
        bool dir = false;
        std::string data, synced;
        std::map<std::string, int> entries, syncedEntries;
    };
    class File;

    // Counts an operation; an error when it is not to happen.
    std::error_code Begin();
    // The node at `path`, or -1.
    int Find(const std::filesystem::path& path) const;
    int FolderOf(const std::filesystem::path& path, std::error_code& ec) const;
    size_t BytesInUse() const;
    void AddBytesInUse(int node, size_t& total) const;
    std::error_code WriteTo(int node, std::string_view bytes);
    std::error_code SyncFile(int node);

    mutable std::mutex mutex_;
    std::map<int, Node> nodes_;
    int nextNode_ = 1;
    int operations_ = 0;
    std::optional<int> cutAfter_;
    std::map<int, std::errc> failures_;
    std::optional<size_t> capacity_;
};

}  // namespace engine
