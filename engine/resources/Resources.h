#pragma once
// Content by resource path ("Model/Ball", "Data/data", "Audio/merge"), looked up under the content
// roots. An installed game has one, found relative to its executable (<prefix>/share/dropmerge beside
// <prefix>/bin); a build tree has two, the committed content/ folder and the folder the build
// generates into. Paths that leave the roots (absolute, or with a ".." part) are refused with a log line.
// Mounted bundles come before the roots: while one is mounted, the resource paths it holds read from it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;
class Bundle;

// Raw bytes of a file under the content roots ("Data/data" reads content/Data/data or .bytes).
struct TextAsset {
    std::string path;
    std::vector<uint8_t> bytes;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// A parsed object template: a JSON tree of objects with their components and field values.
struct Prefab {
    std::string path;
    Json root;
};

class Resources {
public:
    // Replaces the content roots (searched in order). By default: the installed content beside the
    // executable when it is there, else the build's content folders.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();

    // The file a resource path names, trying each extension in turn; nullopt when there is none.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions);
    // Whether a path is acceptable at all (relative, no ".." part, not empty).
    static bool IsSafePath(std::string_view path);

    // A whole file's bytes in one read of its known size; nullopt when it cannot be read.
    static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file);
    // The bytes a resource path names (the first extension that exists wins): from the latest mounted
    // bundle that holds it, else from the roots. `where` is set to the file or bundle entry read.
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path,
                                                         const std::vector<std::string>& extensions,
                                                         std::string* where = nullptr);
    // A mounted bundle's entries stand for their resource paths until it is unmounted; cached
    // resources of those paths are dropped both times, so the next load reads the right one.
    static void Mount(std::shared_ptr<const Bundle> bundle);
    static void Unmount(const Bundle* bundle);
    static bool IsMounted(const Bundle* bundle);

    static std::shared_ptr<const TextAsset> LoadText(std::string_view path);
    static std::shared_ptr<const Prefab> LoadPrefab(std::string_view path);

    // Drops cached resources that nothing outside the cache holds any more; returns how many.
    static int UnloadUnusedAssets();
    static size_t CachedCount();
    static void ClearCache();

    // Cache hooks for other modules' resource kinds (textures, sounds).
    template <class T>
    static std::shared_ptr<T> Cached(const std::string& key);
    template <class T>
    static void Store(const std::string& key, std::shared_ptr<T> resource) {
        StoreRaw(key, std::const_pointer_cast<void>(std::static_pointer_cast<const void>(std::move(resource))));
    }

private:
    static std::shared_ptr<void> Lookup(const std::string& key);
    static void StoreRaw(const std::string& key, std::shared_ptr<void> resource);
};

template <class T>
std::shared_ptr<T> Resources::Cached(const std::string& key) {
    return std::static_pointer_cast<T>(Lookup(key));
}

// Builds a scene object tree from a template: every object, every component (its own copy) with its
// field values. Null, with a log line naming the template and the problem, when it cannot.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// The same from an object tree in JSON (`where` names it in log lines).
GameObject* InstantiateJson(const Json& tree, const std::string& where, Transform* parent = nullptr);

}  // namespace engine
