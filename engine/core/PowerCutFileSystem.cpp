/*
 * Simulates in memory a disk whose power can fail at a chosen operation. Files and folders are
 * numbered nodes with two states: the current one, which running code sees, and the synced one,
 * which only a sync brings up to date. Calls that change, sync or close something pass through
 * Begin(), which counts them and injects the planned failures. AfterRestart() then builds the disk
 * that would be found once power returns. One mutex guards the tree: Begin, Find and FolderOf
 * expect it held, while WriteTo and SyncFile take it themselves.
 */
#include "engine/core/PowerCutFileSystem.h"

#include <functional>
#include <set>
#include <vector>

namespace engine {
namespace {

constexpr int kRoot = 0;

std::error_code Error(std::errc e) {
    return std::make_error_code(e);
}

// Absolute and relative paths give the same names, counted from the root: "/a/./b/../c/" becomes
// a, c, and "/" or "." becomes an empty list.
std::vector<std::string> Parts(const std::filesystem::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path.lexically_normal().relative_path()) {
        std::string name = part.string();
        if (!name.empty() && name != ".") parts.push_back(std::move(name));
    }
    return parts;
}

}  // namespace

// Refers to its node by number and not by path, so it keeps writing to the same node after a
// rename or removal. The file system must outlive it. Dropping it without Close counts no
// operation.
class PowerCutFileSystem::File : public WritableFile {
public:
    File(PowerCutFileSystem& fs, int node) : fs_(fs), node_(node) {}

    std::error_code Write(std::string_view bytes) override {
        if (node_ < 0) return Error(std::errc::bad_file_descriptor);
        return fs_.WriteTo(node_, bytes);
    }
    std::error_code Sync() override {
        if (node_ < 0) return Error(std::errc::bad_file_descriptor);
        return fs_.SyncFile(node_);
    }
    std::error_code Close() override {
        if (node_ < 0) return {};
        // The file is closed even if the operation below fails; a second Close succeeds and is not
        // counted.
        node_ = -1;
        std::lock_guard lock(fs_.mutex_);
        return fs_.Begin();
    }

private:
    PowerCutFileSystem& fs_;
    int node_;
};

PowerCutFileSystem::PowerCutFileSystem() {
    nodes_[kRoot].dir = true;
}

// Runs before the caller changes anything, so an injected failure leaves the tree as it was.
// Failed operations count too. With a cut after 3, operations 1 to 3 go ahead and the fourth and
// later ones fail; a failure planned for operation 2 hits that one alone.
std::error_code PowerCutFileSystem::Begin() {
    ++operations_;
    if (cutAfter_ && operations_ > *cutAfter_) return Error(std::errc::io_error);
    auto failure = failures_.find(operations_);
    if (failure != failures_.end()) return Error(failure->second);
    return {};
}

// Walks the current entries, not the synced ones. An empty path gives the root; a missing name, or
// a file where a folder is needed, gives -1.
int PowerCutFileSystem::Find(const std::filesystem::path& path) const {
    int node = kRoot;
    for (const std::string& name : Parts(path)) {
        const Node& n = nodes_.at(node);
        auto it = n.entries.find(name);
        if (!n.dir || it == n.entries.end()) return -1;
        node = it->second;
    }
    return node;
}

// Finds the folder that holds the path's last name. The root has no such folder and is refused.
// Pass ec in clear, because the result depends on it.
int PowerCutFileSystem::FolderOf(const std::filesystem::path& path, std::error_code& ec) const {
    if (Parts(path).empty()) {
        ec = Error(std::errc::invalid_argument);
        return -1;
    }
    int folder = Find(path.lexically_normal().parent_path());
    if (folder < 0) ec = Error(std::errc::no_such_file_or_directory);
    else if (!nodes_.at(folder).dir) ec = Error(std::errc::not_a_directory);
    return ec ? -1 : folder;
}

std::error_code PowerCutFileSystem::Open(const std::filesystem::path& file, Create how,
                                         std::unique_ptr<WritableFile>& opened) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    std::error_code ec;
    int folder = FolderOf(file, ec);
    if (ec) return ec;
    const std::string name = file.lexically_normal().filename().string();
    auto& entries = nodes_.at(folder).entries;
    auto it = entries.find(name);
    int node;
    if (it != entries.end()) {
        if (how == Create::New) return Error(std::errc::file_exists);
        node = it->second;
        if (nodes_.at(node).dir) return Error(std::errc::is_a_directory);
        // Only the current bytes go; the synced ones stay, so a power cut before the next Sync
        // brings the old content back.
        nodes_.at(node).data.clear();
    } else {
        node = nextNode_++;
        nodes_[node];
        // The new name is in the current entries only and needs SyncDirectory on the folder to
        // become durable.
        entries[name] = node;
    }
    opened = std::make_unique<File>(*this, node);
    return {};
}

void PowerCutFileSystem::AddBytesInUse(int node, size_t& total) const {
    const Node& n = nodes_.at(node);
    total += n.data.size();
    // Follows current entries, so a removed or replaced file stops counting at once, even while
    // its node still exists.
    for (const auto& [name, child] : n.entries) AddBytesInUse(child, total);
}

size_t PowerCutFileSystem::BytesInUse() const {
    size_t total = 0;
    AddBytesInUse(kRoot, total);
    return total;
}

std::error_code PowerCutFileSystem::WriteTo(int node, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    std::string& data = nodes_.at(node).data;
    if (capacity_) {
        size_t used = BytesInUse();
        // The comparison keeps the unsigned subtraction from wrapping when the capacity was set
        // below what is already in use.
        size_t room = *capacity_ > used ? *capacity_ - used : 0;
        if (bytes.size() > room) {
            // A full disk takes what fits before failing: with capacity 10 and 7 bytes in use,
            // writing 5 stores 3 and returns the error.
            data.append(bytes.substr(0, room));
            return Error(std::errc::no_space_on_device);
        }
    }
    data.append(bytes);
    return {};
}

std::error_code PowerCutFileSystem::SyncFile(int node) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    Node& n = nodes_.at(node);
    // Makes the bytes durable but not the file's name, which belongs to the folder.
    n.synced = n.data;
    return {};
}

std::error_code PowerCutFileSystem::Read(const std::filesystem::path& file, size_t limit, std::string& bytes) {
    std::lock_guard lock(mutex_);
    bytes.clear();
    // Reads are not counted, so this tests with >= where Begin uses >: after a cut at 3, reading
    // fails as soon as the third operation is done.
    if (cutAfter_ && operations_ >= *cutAfter_) return Error(std::errc::io_error);
    int node = Find(file);
    if (node < 0) return Error(std::errc::no_such_file_or_directory);
    const Node& n = nodes_.at(node);
    if (n.dir) return Error(std::errc::is_a_directory);
    if (n.data.size() > limit) return Error(std::errc::file_too_large);
    bytes = n.data;
    return {};
}

std::error_code PowerCutFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    std::error_code ec;
    int fromFolder = FolderOf(from, ec);
    int toFolder = ec ? -1 : FolderOf(to, ec);
    if (ec) return ec;
    const std::string fromName = from.lexically_normal().filename().string();
    const std::string toName = to.lexically_normal().filename().string();
    auto& source = nodes_.at(fromFolder).entries;
    auto it = source.find(fromName);
    if (it == source.end()) return Error(std::errc::no_such_file_or_directory);
    int node = it->second;
    auto& target = nodes_.at(toFolder).entries;
    auto old = target.find(toName);
    if (old != target.end() && nodes_.at(old->second).dir) return Error(std::errc::is_a_directory);
    // Erasing first matters when both paths are the same: the name is removed and put back, while
    // the other order would lose the file. A move between folders changes two entry lists, and
    // each needs its own SyncDirectory.
    source.erase(fromName);
    target[toName] = node;
    return {};
}

std::error_code PowerCutFileSystem::Remove(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    std::error_code ec;
    int folder = FolderOf(file, ec);
    if (ec) return ec;
    auto& entries = nodes_.at(folder).entries;
    auto it = entries.find(file.lexically_normal().filename().string());
    if (it == entries.end()) return Error(std::errc::no_such_file_or_directory);
    if (nodes_.at(it->second).dir) return Error(std::errc::is_a_directory);
    // Only the name goes. The node must stay, because open files may still use it and the folder's
    // synced entries may still lead to it after a restart.
    entries.erase(it);
    return {};
}

std::error_code PowerCutFileSystem::MakeDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    std::error_code ec;
    int folder = FolderOf(dir, ec);
    if (ec) return ec;
    auto& entries = nodes_.at(folder).entries;
    const std::string name = dir.lexically_normal().filename().string();
    if (entries.count(name)) return Error(std::errc::file_exists);
    int node = nextNode_++;
    nodes_[node].dir = true;
    entries[name] = node;
    return {};
}

std::error_code PowerCutFileSystem::SyncDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(mutex_);
    if (std::error_code ec = Begin()) return ec;
    int node = Find(dir);
    if (node < 0) return Error(std::errc::no_such_file_or_directory);
    Node& n = nodes_.at(node);
    if (!n.dir) return Error(std::errc::not_a_directory);
    // Covers this folder's list of names alone, neither the bytes of its files nor the lists of
    // its subfolders.
    n.syncedEntries = n.entries;
    return {};
}

std::error_code PowerCutFileSystem::List(const std::filesystem::path& dir, std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    names.clear();
    int node = Find(dir);
    if (node < 0) return Error(std::errc::no_such_file_or_directory);
    const Node& n = nodes_.at(node);
    if (!n.dir) return Error(std::errc::not_a_directory);
    for (const auto& [name, child] : n.entries) names.push_back(name);
    return {};
}

int PowerCutFileSystem::operations() const {
    std::lock_guard lock(mutex_);
    return operations_;
}

// Here n is a total since the start, not a distance from now: to allow two more operations, pass
// operations() + 2.
void PowerCutFileSystem::CutPowerAfter(int n) {
    std::lock_guard lock(mutex_);
    cutAfter_ = n;
}

void PowerCutFileSystem::FailOperation(int n, std::errc error) {
    std::lock_guard lock(mutex_);
    failures_[n] = error;
}

void PowerCutFileSystem::SetCapacity(size_t bytes) {
    std::lock_guard lock(mutex_);
    capacity_ = bytes;
}

// Leaves this disk unchanged. The capacity carries over, but the planned cut and failures do not.
std::unique_ptr<PowerCutFileSystem> PowerCutFileSystem::AfterRestart(Unsynced unsynced) const {
    std::lock_guard lock(mutex_);
    auto next = std::make_unique<PowerCutFileSystem>();
    // Only what the disk's folders lead to survives.
    std::set<int> seen;
    std::function<void(int)> keep = [&](int id) {
        // A node can be reached twice, for example when a move between folders was synced only in
        // the target; it is copied once.
        if (!seen.insert(id).second) return;
        const Node& old = nodes_.at(id);
        Node& copy = next->nodes_[id];
        copy.dir = old.dir;
        // Unsynced bytes are lost in either mode; the parameter decides only whether unsynced
        // folder changes survive.
        copy.data = copy.synced = old.synced;
        copy.entries = unsynced == Unsynced::FolderChangesLost ? old.syncedEntries : old.entries;
        copy.syncedEntries = copy.entries;
        for (const auto& [name, child] : copy.entries) keep(child);
    };
    keep(kRoot);
    // Nodes keep their numbers in the copy, so new ones must continue after them to avoid a clash.
    next->nextNode_ = nextNode_;
    next->capacity_ = capacity_;
    return next;
}

// Shows the current bytes, synced or not, and unlike Read still answers after the power cut.
std::optional<std::string> PowerCutFileSystem::Contents(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    int node = Find(file);
    if (node < 0 || nodes_.at(node).dir) return std::nullopt;
    return nodes_.at(node).data;
}

}  // namespace engine
