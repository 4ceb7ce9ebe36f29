/*
 * Turns loaded content packs into rows of the skin and background tables. For each pack it reads
 * and checks the manifest's shop entry, derives the name to store from the template path or the
 * picture paths, and adds a bean to the table that fits the pack's type. A pack that fails a check
 * is passed over and the loop goes on with the next. The tables must be filled before the call, so
 * that a pack cannot take an id that is already in use.
 */
#include "boot/ContentPackShop.h"

#include <memory>

#include "assets/ContentPacks.h"
#include "assets/TypedAssetManagers.h"
#include "data/GameDataManager.h"
#include "engine/core/Log.h"

namespace {

struct ShopEntry {
    int id = 0;
    std::string icon;
    int coin = 0;
};

// The manifest's "shop" entry; false (logged when it is there but damaged) when there is none.
bool ReadShopEntry(const engine::Bundle& bundle, ShopEntry& entry) {
    auto shop = bundle.manifest().find("shop");
    if (shop == bundle.manifest().end()) return false;
    // When "shop" is not an object the lookups fall back to end(); the condition below tests
    // is_object first, so none of these iterators is then read.
    auto id = shop->is_object() ? shop->find("t_id") : shop->end();
    auto coin = shop->is_object() ? shop->find("coin") : shop->end();
    auto icon = shop->is_object() ? shop->find("icon") : shop->end();
    // The order of the tests matters: presence and type are settled before a value is compared.
    // The upper bounds also keep both numbers within an int for the conversions below.
    if (!shop->is_object() || id == shop->end() || !id->is_number_integer() || *id <= 0 || *id > 1000000 ||
        (coin != shop->end() && (!coin->is_number_integer() || *coin < 0 || *coin > 1000000000)) ||
        (icon != shop->end() && !icon->is_string())) {
        engine::Log::Error("ContentPacks: " + bundle.where() +
                           ": \"shop\" needs a \"t_id\" (1 to 1000000), a \"coin\" price and an \"icon\" name");
        return false;
    }
    entry.id = id->get<int>();
    // Price and icon are optional: without them the entry costs 0 and has an empty icon name.
    entry.coin = coin == shop->end() ? 0 : coin->get<int>();
    entry.icon = icon == shop->end() ? "" : icon->get<std::string>();
    return true;
}

// "Skins/<folder>/..." of the first picture in the bundle.
std::string BackgroundFolder(const engine::Bundle& bundle) {
    for (const auto& [path, bytes] : bundle.entries()) {
        if (!path.starts_with("Skins/")) continue;
        // The search starts behind the six characters of "Skins/". In "Skins/forest/a.png" the
        // slash is at 12, so six characters from 6 on give "forest". A picture directly under
        // "Skins/" has no second slash and is passed over.
        const size_t slash = path.find('/', 6);
        if (slash != std::string::npos) return path.substr(6, slash - 6);
    }
    return {};
}

void Refused(const engine::Bundle& bundle, const std::string& why) {
    engine::Log::Error("ContentPacks: " + bundle.where() + " is not added to the shop: " + why);
}

}  // namespace

void AddContentPacksToShop() {
    GameDataManager* tables = GameDataManager::Instance();
    for (const ContentPacks::Pack& pack : ContentPacks::Loaded()) {
        const auto& bundle = pack.asset->bundle;
        ShopEntry entry;
        if (!bundle || !ReadShopEntry(*bundle, entry)) continue;
        bool added = false;
        if (pack.type == ResourceType::Model) {
            // The cast is unchecked and relies on model packs holding a TemplateAsset.
            auto* model = static_cast<TemplateAsset*>(pack.asset);
            if (!model->prefab || !model->prefab->path.starts_with("Model/")) {
                Refused(*bundle, "its template is not under \"Model/\"");
                continue;
            }
            // The table stores the path without "Model/": "Model/ball7" becomes "ball7".
            added = tables->t_skinContainer.Add(
                std::make_shared<t_skinBean>(entry.id, model->prefab->path.substr(6), entry.icon, entry.coin));
        } else if (pack.type == ResourceType::Texture) {
            const std::string folder = BackgroundFolder(*bundle);
            if (folder.empty()) {
                Refused(*bundle, "it holds no pictures under \"Skins/<folder>/\"");
                continue;
            }
            added = tables->t_backGroundContainer.Add(
                std::make_shared<t_backGroundBean>(entry.id, folder, entry.icon, entry.coin));
        } else {
            continue;
        }
        // Of two packs with the same id for the same table, the one that comes first in the list
        // gets the row.
        if (!added) Refused(*bundle, "the id " + std::to_string(entry.id) + " is taken");
        else engine::Log::Info("ContentPacks: " + bundle->name() + " is in the shop as id " + std::to_string(entry.id));
    }
}
