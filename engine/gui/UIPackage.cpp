/*
 * Turns package JSON into named items, keeps the packages in one table, and makes objects and
 * sounds from the items. AddPackage and AddPackageFromText both end in Read, which checks the
 * header, fills a single item map from atlas, sounds, movie clips and components in that order,
 * and puts the package in the table last. Urls are split into package and item and then go through
 * the same lookups by name. The table owns the packages, so raw package and item pointers die when
 * a package is removed.
 */
#include "engine/gui/UIPackage.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/gui/GObject.h"
#include "engine/gui/PackageBuilder.h"
#include "engine/gui/PackageReader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine::gui {

namespace {
std::map<std::string, std::unique_ptr<UIPackage>, std::less<>>& Packages() {
    static std::map<std::string, std::unique_ptr<UIPackage>, std::less<>> packages;
    return packages;
}

constexpr const char* kFormat = "dropmerge-ui-package";

// "ui://Package/item" -> (Package, item); false when the url is not of that shape.
bool SplitUrl(std::string_view url, std::string_view& pkg, std::string_view& item) {
    if (!url.starts_with(UIPackage::UrlPrefix)) return false;
    url.remove_prefix(std::string_view(UIPackage::UrlPrefix).size());
    size_t slash = url.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == url.size()) return false;
    pkg = url.substr(0, slash);
    item = url.substr(slash + 1);
    return true;
}
}  // namespace

std::string PackageItem::url() const {
    return UIPackage::GetItemURL(owner ? owner->name() : "", name);
}

std::string UIPackage::GetItemURL(std::string_view pkg, std::string_view item) {
    return std::string(UrlPrefix) + std::string(pkg) + "/" + std::string(item);
}

UIPackage* UIPackage::GetByName(std::string_view name) {
    auto it = Packages().find(name);
    return it == Packages().end() ? nullptr : it->second.get();
}

UIPackage* UIPackage::AddPackage(std::string_view name) {
    // Asked before the name is checked or a file is read, so a second add costs one lookup and
    // gives back the same pointer.
    if (UIPackage* existing = GetByName(name)) return existing;
    const std::string path = "UI/" + std::string(name) + "/package";
    // The name stands for one folder below UI/, so a slash is refused even where the whole path
    // would pass IsSafePath.
    if (name.empty() || name.find('/') != std::string_view::npos || !Resources::IsSafePath(path)) {
        Log::Error("UIPackage: '" + std::string(name) + "' is not a package name");
        return nullptr;
    }
    auto asset = Resources::LoadText(path);
    if (!asset) {
        Log::Error("UIPackage: no package '" + std::string(name) + "' (" + path + ".json)");
        return nullptr;
    }
    return Read(asset->text(), path + ".json", name);
}

UIPackage* UIPackage::AddPackageFromText(std::string_view text, const std::string& where) {
    // The empty expected name switches off the folder match in Read; the "name" field alone then
    // decides the key the package is stored under.
    return Read(text, where, {});
}

// A fault in the header returns null and leaves the table as it was; after the header, a bad entry
// costs only itself. The sections share one item map and a later one replaces an earlier one of
// the same name: a sound "coin" takes the place of a picture "coin".
UIPackage* UIPackage::Read(std::string_view text, const std::string& where, std::string_view expectedName) {
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json || !json->is_object()) {
        Log::Error(where + ": not a package (" + (json ? std::string("not a JSON object") : error) + ")");
        return nullptr;
    }
    PackageReader top(where, "package");
    if (top.Text(*json, "format") != kFormat) {
        Log::Error(where + ": not a package (\"format\" is not \"" + kFormat + "\")");
        return nullptr;
    }
    int version = top.Integer(*json, "version", -1, 0, 1000000);
    // The match is exact: while FormatVersion is 1, versions 0 and 2 are both refused.
    if (version != FormatVersion) {
        Log::Error(where + ": package format version " + std::to_string(version) + " is not " +
                   std::to_string(FormatVersion));
        return nullptr;
    }
    std::string name = top.Text(*json, "name");
    if (name.empty() || name.find('/') != std::string::npos || (!expectedName.empty() && name != expectedName)) {
        Log::Error(where + ": package name '" + name + "' does not match its folder");
        return nullptr;
    }
    // Text can name a package that is already added. The first one stays and the new text is
    // dropped, so pointers to the first remain valid.
    if (UIPackage* existing = GetByName(name)) return existing;

    auto pkg = std::make_unique<UIPackage>();
    pkg->name_ = name;
    pkg->file_ = where;
    // Moved before any item is made, because component items point into this tree. Replacing or
    // editing root_ later would leave those pointers dangling.
    pkg->root_ = std::move(*json);
    const Json& root = pkg->root_;

    // Pictures: every picture the painter placed in the package's atlas.
    const std::string atlasPath = "UI/" + name + "/atlas";
    // Pictures are optional: without an index the package loads with no message and no Image
    // items.
    if (auto index = Resources::LoadText(atlasPath + ".index")) {
        auto atlasJson = ParseJson(index->text());
        auto texture = Texture2D::Load(atlasPath);
        PackageReader at(atlasPath + ".index.json", "atlas");
        if (!atlasJson || !atlasJson->is_object() || !texture) {
            at.Problem("the atlas cannot be read; the package has no pictures");
        } else if (auto sprites = atlasJson->find("sprites"); sprites != atlasJson->end() && sprites->is_object()) {
            pkg->atlas_ = texture;
            const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
            for (auto& [spriteName, s] : sprites->items()) {
                if (!s.is_object()) continue;
                auto r = s.find("rect");
                if (r == s.end() || !r->is_array() || r->size() != 4 ||
                    !std::all_of(r->begin(), r->end(), [](const Json& v) { return v.is_number(); })) {
                    at.Child(spriteName).Problem("no rect; left out");
                    continue;
                }
                auto sprite = std::make_shared<Sprite>();
                sprite->name = spriteName;
                sprite->texture = texture;
                sprite->rect = {(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
                // Touching the border is allowed: in an atlas 256 wide, x 200 with width 56 passes
                // and width 57 is left out. An empty rect is refused as well.
                if (sprite->rect.x < 0 || sprite->rect.y < 0 || sprite->rect.width <= 0 || sprite->rect.height <= 0 ||
                    sprite->rect.xMax() > tw || sprite->rect.yMax() > th) {
                    at.Child(spriteName).Problem("rect lies outside the atlas; left out");
                    continue;
                }
                // A missing or malformed grid keeps the sprite's initial one without a message.
                // Negative borders are raised to zero: -2, 4, 4, 4 becomes 0, 4, 4, 4.
                if (auto g = s.find("grid");
                    g != s.end() && g->is_array() && g->size() == 4 &&
                    std::all_of(g->begin(), g->end(), [](const Json& v) { return v.is_number(); }))
                    for (int k = 0; k < 4; ++k) sprite->grid[k] = std::max(0.0f, (*g)[k].get<float>());
                PackageItem item;
                item.name = spriteName;
                item.type = PackageItemType::Image;
                // Stays valid after the package enters the table, since only the unique_ptr moves
                // and not the package itself.
                item.owner = pkg.get();
                item.sprite = std::move(sprite);
                pkg->items_[spriteName] = std::move(item);
            }
        }
    }

    if (auto sounds = root.find("sounds"); sounds != root.end() && sounds->is_object()) {
        for (auto& [soundName, path] : sounds->items()) {
            if (!path.is_string() || !Resources::IsSafePath(path.get<std::string>())) {
                top.Child(soundName).Problem("a sound needs a resource path; left out");
                continue;
            }
            PackageItem item;
            item.name = soundName;
            item.type = PackageItemType::Sound;
            item.owner = pkg.get();
            // Only the path is kept; GetSound loads the clip, so a path that leads to no file does
            // not show up while the package is read.
            item.soundPath = path.get<std::string>();
            pkg->items_[soundName] = std::move(item);
        }
    }

    if (auto clips = root.find("movieclips"); clips != root.end() && clips->is_object()) {
        for (auto& [clipName, c] : clips->items()) {
            PackageReader w = top.Child(clipName);
            PackageItem item;
            item.name = clipName;
            item.type = PackageItemType::MovieClip;
            item.owner = pkg.get();
            // The floor keeps the frame time above zero: an interval of 0 becomes 0.01, while 0.5
            // stays as it is.
            item.interval = std::max(0.01f, w.Number(c, "interval", 0.1f));
            if (auto frames = c.is_object() ? c.find("frames") : c.end();
                c.is_object() && frames != c.end() && frames->is_array())
                for (const Json& f : *frames) {
                    // Frames are looked up among the items read so far, which is why the atlas
                    // comes first. A clip is stored after its own frames are resolved, so a clip
                    // "coin" may use the picture "coin" before it replaces it; clips read later no
                    // longer find that picture.
                    PackageItem* picture = f.is_string() ? pkg->GetItem(f.get<std::string>()) : nullptr;
                    if (picture && picture->type == PackageItemType::Image) item.frames.push_back(picture->sprite);
                    else
                        w.Problem("frame " + (f.is_string() ? "'" + f.get<std::string>() + "'" : f.dump()) +
                                  " is not in the atlas; skipped");
                }
            pkg->items_[clipName] = std::move(item);
        }
    }

    if (auto components = root.find("components"); components != root.end() && components->is_object()) {
        for (auto& [comName, c] : components->items()) {
            if (!c.is_object()) {
                top.Child(comName).Problem("a component is not an object; left out");
                continue;
            }
            PackageItem item;
            item.name = comName;
            item.type = PackageItemType::Component;
            item.owner = pkg.get();
            // Points at the entry inside root_, not at a copy. Nothing within the description is
            // checked here beyond its being an object.
            item.component = &c;
            pkg->items_[comName] = std::move(item);
        }
    }

    // Taken before the move below empties pkg; the log line and the return value still need it.
    UIPackage* raw = pkg.get();
    Packages()[name] = std::move(pkg);
    Log::Info("UIPackage: added '" + name + "' (" + std::to_string(raw->items_.size()) + " items)");
    return raw;
}

void UIPackage::RemovePackage(std::string_view name) {
    auto it = Packages().find(name);
    // Frees the JSON tree and the items with the package. Sprites are shared, so one that is still
    // held elsewhere outlives it. An unknown name is no error.
    if (it != Packages().end()) Packages().erase(it);
}

void UIPackage::RemoveAllPackages() {
    Packages().clear();
}

PackageItem* UIPackage::GetItem(std::string_view name) {
    auto it = items_.find(name);
    // Map entries do not move when others are added, so the pointer holds until the package is
    // removed.
    return it == items_.end() ? nullptr : &it->second;
}

PackageItem* UIPackage::GetItemByURL(std::string_view url) {
    std::string_view pkg, item;
    // A malformed url, an unknown package and an unknown item all give the same null without a log
    // line; CreateObjectFromURL is the variant that reports which it was.
    if (!SplitUrl(url, pkg, item)) return nullptr;
    UIPackage* p = GetByName(pkg);
    return p ? p->GetItem(item) : nullptr;
}

std::shared_ptr<GObject> UIPackage::CreateObject(std::string_view item) {
    PackageItem* found = GetItem(item);
    if (!found) {
        Log::Error("UIPackage: package '" + name_ + "' has no item '" + std::string(item) + "'");
        return nullptr;
    }
    // Each call starts with a fresh builder, so nothing held in its members carries over from one
    // object to the next.
    return PackageBuilder().Create(*found);
}

std::shared_ptr<GObject> UIPackage::CreateObject(std::string_view pkg, std::string_view item) {
    UIPackage* p = GetByName(pkg);
    if (!p) {
        Log::Error("UIPackage: package '" + std::string(pkg) + "' is not added (creating '" + std::string(item) + "')");
        return nullptr;
    }
    return p->CreateObject(item);
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(std::string_view url) {
    std::string_view pkg, item;
    if (!SplitUrl(url, pkg, item)) {
        Log::Error("UIPackage: '" + std::string(url) + "' is not a url \"ui://Package/item\"");
        return nullptr;
    }
    return CreateObject(pkg, item);
}

std::shared_ptr<const AudioClip> UIPackage::GetSound(std::string_view urlOrPath) {
    if (urlOrPath.empty()) return nullptr;
    // Text with the prefix is only ever looked up as an item: a bad url or an item of another type
    // gives null and is not tried as a path.
    if (urlOrPath.starts_with(UrlPrefix)) {
        PackageItem* item = GetItemByURL(urlOrPath);
        if (!item || item->type != PackageItemType::Sound) return nullptr;
        return AudioClip::Load(item->soundPath);
    }
    return AudioClip::Load(urlOrPath);
}

}  // namespace engine::gui
