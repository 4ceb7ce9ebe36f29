/*
 * Turns a resource path into bytes or a parsed asset. A load looks in the cache first, then
 * ReadBytes tries the mounted bundles, newest first, and then the root folders in order; the
 * parsed result is stored under its key. The static methods share one ResourceState. Anything that
 * changes where a path reads from (SetRoots, Mount, Unmount) must also drop the cached entries it
 * affects, or later loads would keep returning the old content.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/Bundle.h"

#ifndef DM_CONTENT_SOURCE_DIR
#define DM_CONTENT_SOURCE_DIR "content"
#endif
#ifndef DM_CONTENT_BUILD_DIR
#define DM_CONTENT_BUILD_DIR "content"
#endif
#ifndef DM_INSTALLED_CONTENT
#define DM_INSTALLED_CONTENT "../share/dropmerge"
#endif

namespace engine {
namespace {

// An installed copy keeps its content at a fixed place relative to its executable, wherever the
// prefix is (/usr, /usr/local, a DESTDIR); a build tree has no such folder beside its programs.
std::vector<std::filesystem::path> DefaultRoots() {
    // The error_code overloads do not throw, so when the link cannot be read or the folder is
    // absent, control falls through to the build folders.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // With the default setting, an executable at /usr/bin/game gives
        // /usr/bin/../share/dropmerge, which is normalised as text to /usr/share/dropmerge.
        const std::filesystem::path installed = (exe.parent_path() / DM_INSTALLED_CONTENT).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return {installed};
    }
    return {DM_CONTENT_SOURCE_DIR, DM_CONTENT_BUILD_DIR};
}

struct ResourceState {
    std::vector<std::filesystem::path> roots = DefaultRoots();
    // Values lose their type here, and Cached casts them back without a check. The kind at the
    // front of the key is what keeps types apart, so each kind must stay with one type.
    std::map<std::string, std::shared_ptr<void>, std::less<>> cache;
    std::vector<std::shared_ptr<const Bundle>> mounted;  // the latest last
};

// The state is built on the first call, which is also when the default roots are worked out.
ResourceState& R() {
    static ResourceState state;
    return state;
}

// Cache keys are "<kind>:<resource path>"; an entry "Model/ballWood.json" stands for the paths
// "Model/ballWood.json" and "Model/ballWood".
void DropCachedEntriesOf(const Bundle& bundle) {
    auto& cache = R().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        // Only the first colon splits kind from path; a key with no colon counts as all path.
        const size_t colon = it->first.find(':');
        const std::string_view path =
            colon == std::string::npos ? std::string_view(it->first) : std::string_view(it->first).substr(colon + 1);
        bool shadowed = false;
        for (const auto& [entry, bytes] : bundle.entries()) {
            std::string_view e = entry;
            // The cached path must equal the entry or lack only its extension. "Model/Ball"
            // matches "Model/Ball.json", but not "Model/Ball2.json" (no dot follows) nor
            // "Model/Ball.d/x.json" (a slash comes later).
            if (e.size() >= path.size() && e.substr(0, path.size()) == path &&
                (e.size() == path.size() ||
                 (e[path.size()] == '.' && e.find('/', path.size()) == std::string_view::npos))) {
                shadowed = true;
                break;
            }
        }
        it = shadowed ? cache.erase(it) : std::next(it);
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> Resources::ReadFile(const std::filesystem::path& file) {
    // Opening at the end makes tellg report the file's size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // A read that comes up short fails the stream and gives nullopt, never a half-filled buffer.
    // An empty file is no failure: it gives an empty vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

void Resources::Mount(std::shared_ptr<const Bundle> bundle) {
    // Mounting a bundle again does nothing, so it does not move to the front of the search;
    // unmount it first for that.
    if (!bundle || IsMounted(bundle.get())) return;
    // Must come before the push, which moves `bundle` away and leaves it null.
    DropCachedEntriesOf(*bundle);
    R().mounted.push_back(std::move(bundle));
}

void Resources::Unmount(const Bundle* bundle) {
    auto& mounted = R().mounted;
    auto it = std::find_if(mounted.begin(), mounted.end(), [&](const auto& b) { return b.get() == bundle; });
    if (it == mounted.end()) return;
    // The list may hold the last reference, and the bundle's entries are still needed after the
    // erase.
    std::shared_ptr<const Bundle> keep = *it;
    mounted.erase(it);
    DropCachedEntriesOf(*keep);
}

bool Resources::IsMounted(const Bundle* bundle) {
    return std::any_of(R().mounted.begin(), R().mounted.end(), [&](const auto& b) { return b.get() == bundle; });
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(std::string_view path,
                                                         const std::vector<std::string>& extensions,
                                                         std::string* where) {
    if (!IsSafePath(path)) {
        Log::Error("Resources: refused the path '" + std::string(path) + "' (it must stay inside the content folder)");
        return std::nullopt;
    }
    const auto& mounted = R().mounted;
    // Bundles are the outer loop, so a newer bundle's last extension beats an older bundle's first
    // one.
    for (auto b = mounted.rbegin(); b != mounted.rend(); ++b)
        for (const auto& ext : extensions) {
            const std::string entry = std::string(path) + ext;
            if (const auto* bytes = (*b)->Entry(entry)) {
                if (where) *where = (*b)->where() + ":" + entry;
                return *bytes;
            }
        }
    auto file = Resolve(path, extensions);
    if (!file) return std::nullopt;
    auto bytes = ReadFile(*file);
    if (!bytes) {
        Log::Error("Resources: cannot read " + file->string());
        return std::nullopt;
    }
    if (where) *where = file->string();
    return bytes;
}

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
    // Any entry may have come from the old roots, so the whole cache goes. Mounted bundles stay
    // mounted.
    R().roots = std::move(roots);
    ClearCache();
}

const std::vector<std::filesystem::path>& Resources::Roots() {
    return R().roots;
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    // Compares whole parts between slashes: "Data/../x" is refused, while "Data/a..b" passes
    // because its dots are only part of a name.
    size_t start = 0;
    // The test is <= because a trailing slash leaves `start` equal to the size; substr then gives
    // an empty last part, which passes.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == ".") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) {
    if (!IsSafePath(path)) {
        Log::Error("Resources: refused the path '" + std::string(path) + "' (it must stay inside the content folder)");
        return std::nullopt;
    }
    // Roots are the outer loop, so an earlier root wins with any of the extensions. A file system
    // error on a candidate counts as not found, and the search goes on.
    for (const auto& root : R().roots)
        for (const auto& ext : extensions) {
            std::filesystem::path candidate = root / (std::string(path) + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    return std::nullopt;
}

std::shared_ptr<void> Resources::Lookup(const std::string& key) {
    auto it = R().cache.find(key);
    return it == R().cache.end() ? nullptr : it->second;
}

void Resources::StoreRaw(const std::string& key, std::shared_ptr<void> resource) {
    // Replaces an entry already under the key; those who hold the old resource keep it.
    R().cache[key] = std::move(resource);
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
    // The key uses the path as asked for, not the file found, so "Data/data" and "Data/data.bytes"
    // are cached separately even when both read one file.
    std::string key = "text:" + std::string(path);
    if (auto cached = Cached<const TextAsset>(key)) return cached;
    // The empty extension comes first, so a path that already names its file in full is taken as
    // it is. A failed load is not cached, and the next call tries again.
    auto bytes = ReadBytes(path, {"", ".bytes", ".txt", ".json"});
    if (!bytes) return nullptr;
    auto asset = std::make_shared<const TextAsset>(TextAsset{std::string(path), std::move(*bytes)});
    Store(key, asset);
    return asset;
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(std::string_view path) {
    std::string key = "prefab:" + std::string(path);
    if (auto cached = Cached<const Prefab>(key)) return cached;
    std::string file;
    auto bytes = ReadBytes(path, {".json"}, &file);
    if (!bytes) return nullptr;
    std::string error;
    // The view points into `bytes`, which must live until parsing ends. `file` serves only to name
    // the source in the log.
    auto json = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!json) {
        Log::Error("Resources: template " + file + " does not parse: " + error);
        return nullptr;
    }
    if (!json->is_object()) {
        Log::Error("Resources: template " + file + " is not an object tree");
        return nullptr;
    }
    auto prefab = std::make_shared<const Prefab>(Prefab{std::string(path), std::move(*json)});
    Store(key, prefab);
    return prefab;
}

int Resources::UnloadUnusedAssets() {
    int released = 0;
    for (auto it = R().cache.begin(); it != R().cache.end();) {
        // A count of 1 means the cache is the only owner. A resource held just by another entry
        // that is erased later in this pass stays until the next call.
        if (it->second.use_count() == 1) {
            it = R().cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

size_t Resources::CachedCount() {
    return R().cache.size();
}

void Resources::ClearCache() {
    // Resources still in use live on through their holders, but the next load makes a new copy.
    R().cache.clear();
}

}  // namespace engine
