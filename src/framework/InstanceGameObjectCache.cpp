/*
 * Pools game objects by key so they can be reused instead of created anew. PushItem deactivates
 * and parks an object, up to a limit per key, and PopItem hands back the most recently parked one.
 * Keys are lowercased on the way in, so case makes no difference. Objects may be destroyed
 * elsewhere while parked, so lists are purged of dead references before they are counted or used.
 */
#include "framework/InstanceGameObjectCache.h"

#include <algorithm>

#include "framework/StringExtension.h"

using engine::GameObject;
using engine::Ref;

namespace {
const engine::Vector3 ParkingPosition{50000, 50000, 50000};
}

std::string InstanceGameObjectCache::Key(const std::string& key) {
    return StringExtension::toLower(key);
}

void InstanceGameObjectCache::DropDead(std::vector<Ref<GameObject>>& list) const {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<GameObject>& r) { return !r; }), list.end());
}

void InstanceGameObjectCache::SetGameobjectMaxCount(const std::string& key, int limit) {
    // The first limit set for a key stays; later calls change nothing until the limits are
    // cleared.
    maxCountDict.try_emplace(Key(key), limit);
}

int InstanceGameObjectCache::GetGameobjectMaxCount(const std::string& key) const {
    auto it = maxCountDict.find(Key(key));
    return it == maxCountDict.end() ? maxCount : it->second;
}

int InstanceGameObjectCache::GetCurCount(const std::string& key) const {
    auto it = itemDict.find(Key(key));
    if (it == itemDict.end()) return 0;
    DropDead(it->second);
    return static_cast<int>(it->second.size());
}

void InstanceGameObjectCache::ResetMaxCount() {
    maxCountDict.clear();
}

void InstanceGameObjectCache::PushItem(GameObject* item, const std::string& key) {
    if (!item || key.empty()) return;
    int limit = GetGameobjectMaxCount(key);
    auto& list = itemDict[Key(key)];
    DropDead(list);
    // An object pushed twice is parked once, so two callers can't pop the same one.
    if (std::find(list.begin(), list.end(), item) != list.end()) return;
    if (static_cast<int>(list.size()) < limit) {
        item->SetActive(false);
        item->transform()->SetPosition(ParkingPosition);
        list.emplace_back(item);
    } else {
        // A full list destroys the object, so the caller must not use it after pushing.
        engine::Destroy(item);
    }
}

GameObject* InstanceGameObjectCache::PopItem(const std::string& key) {
    auto it = itemDict.find(Key(key));
    if (it == itemDict.end()) return nullptr;
    DropDead(it->second);
    if (it->second.empty()) return nullptr;
    GameObject* item = it->second.back().get();
    it->second.pop_back();
    // An object that was activated while parked keeps its position.
    if (!item->activeSelf()) {
        item->transform()->SetPosition(engine::Vector3::zero());
        item->SetActive(true);
    }
    return item;
}

void InstanceGameObjectCache::DestroyExistItem(GameObject* item, const std::string& key) {
    if (!item) return;
    auto it = itemDict.find(Key(key));
    if (it != itemDict.end()) {
        auto& list = it->second;
        // Taken out of the list first, so PopItem can't hand out an object that is about to be
        // destroyed.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    engine::Destroy(item);
}

void InstanceGameObjectCache::cleanAll() {
    for (auto& [key, list] : itemDict)
        for (auto& item : list)
            if (item) engine::DestroyImmediate(item.get());
    itemDict.clear();
    maxCountDict.clear();
}

void InstanceGameObjectCache::clearSomeObj() {
    for (auto& [key, list] : itemDict) {
        DropDead(list);
        size_t n = list.size();
        // Drops a fifth plus one from the end: 12 objects lose 12 / 5 + 1 = 3, a single one is
        // dropped, and min keeps an empty list at 0.
        size_t drop = std::min(n / 5 + 1, n);
        for (size_t i = 0; i < drop; ++i) {
            engine::DestroyImmediate(list.back().get());
            list.pop_back();
        }
    }
}

void InstanceGameObjectCache::clearSomeHeroObj() {
    // Counting from 0, three calls only raise the counter and the fourth does the sweep.
    if (clearHeroFlag < 3) {
        ++clearHeroFlag;
        return;
    }
    clearHeroFlag = 0;
    for (auto& [key, list] : itemDict) {
        DropDead(list);
        // Only keys with exactly one live object are considered.
        if (list.size() != 1) continue;
        if (GameObject* only = list.front().get();
            StringExtension::toLower(only->name).find("hero") != std::string::npos)
            engine::DestroyImmediate(only);
        list.clear();
    }
}

bool InstanceGameObjectCache::contains(const std::string& key) const {
    return GetCurCount(key) > 0;
}
