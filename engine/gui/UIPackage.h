#pragma once
// UI packages: a folder content/UI/<Package>/ with "package.json" (the designed components, see
// docs/ui-packages.md) and the atlas the painter makes from its "atlas.json". Items are named by
// url "ui://Package/item". A package is added once by name; reading it never fails hard: what is
// valid loads, the rest is logged with the file and the element and left empty.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/gui/Sprite.h"

namespace engine {
class AudioClip;
}

namespace engine::gui {

class GObject;
class GComponent;

enum class PackageItemType { Image, MovieClip, Sound, Component };

struct PackageItem {
    std::string name;
    PackageItemType type = PackageItemType::Image;
    std::string url() const;
    class UIPackage* owner = nullptr;
    std::shared_ptr<const Sprite> sprite;               // Image
    std::vector<std::shared_ptr<const Sprite>> frames;  // MovieClip
    float interval = 0.1f;                              // MovieClip
    std::string soundPath;                              // Sound: a resource path
    const Json* component = nullptr;                    // Component: its description
};

class UIPackage {
public:
    static constexpr int FormatVersion = 1;
    static constexpr const char* UrlPrefix = "ui://";

    // Adds "UI/<name>/package.json" from the content roots; the package already added when it is
    // there. Null (logged) when the file is missing or does not parse at all.
    static UIPackage* AddPackage(std::string_view name);
    // From text, as if read from `where` (tests and the fuzz target); atlas pictures are looked up
    // under "UI/<name>/" as usual.
    static UIPackage* AddPackageFromText(std::string_view text, const std::string& where);
    static UIPackage* GetByName(std::string_view name);
    static void RemovePackage(std::string_view name);
    static void RemoveAllPackages();

    // "ui://Package/item".
    static std::string GetItemURL(std::string_view pkg, std::string_view item);
    static PackageItem* GetItemByURL(std::string_view url);
    // A new object of the item (a component with its children, an image, a movie clip); null with
    // a log line when the package or item is missing.
    static std::shared_ptr<GObject> CreateObject(std::string_view pkg, std::string_view item);
    static std::shared_ptr<GObject> CreateObjectFromURL(std::string_view url);
    // The sound an item names (a Sound item, or a resource path); null when there is none.
    static std::shared_ptr<const AudioClip> GetSound(std::string_view urlOrPath);

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    PackageItem* GetItem(std::string_view name);
    const std::map<std::string, PackageItem, std::less<>>& items() const { return items_; }
    // The atlas page behind the package's pictures (null without pictures).
    const std::shared_ptr<const Texture>& atlas() const { return atlas_; }

    std::shared_ptr<GObject> CreateObject(std::string_view item);

private:
    friend class PackageBuilder;
    static UIPackage* Read(std::string_view text, const std::string& where, std::string_view expectedName);
    std::string name_, file_;
    Json root_;
    std::map<std::string, PackageItem, std::less<>> items_;
    std::shared_ptr<const Texture> atlas_;
};

}  // namespace engine::gui
