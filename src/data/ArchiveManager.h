#pragma once
// The player's saved state as a flat map of string keys to string values, persisted as one JSON text
// in the preferences store under <user id> + "_allcfg_raw". Keys keep the order of first insertion.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "framework/SingletonTemplate.h"

class ArchiveManager : public SingletonTemplate<ArchiveManager> {
public:
    struct KeyValuePair {
        std::string key;
        std::string value;
    };
    struct KeyValues {
        std::vector<KeyValuePair> list;
    };

    nlohmann::ordered_map<std::string, std::string> valuesMap;
    KeyValues tempList;

    static std::string StorageKey(const std::string& userId) { return userId + "_allcfg_raw"; }

    std::string Get(const std::string& key, const std::string& defaultValue) const;
    // An unset value is ignored: the key keeps its earlier value or stays absent.
    void Set(const std::string& key, const std::optional<std::string>& value);
    void Clear() { valuesMap.clear(); }
    void Save(const std::string& userId);
    // True when a stored entry existed. A damaged entry counts as none: it is kept aside in the data
    // folder, logged, and the map is left as it was.
    bool Load(const std::string& userId);
    // Replaces the map by the stored text; false (map unchanged) when it is empty or not an archive.
    bool parseData(std::string_view data);

    // {"list":[{"key":…,"value":…},…]} without white space.
    static std::string Serialize(const KeyValues& values);
    static std::optional<KeyValues> Deserialize(std::string_view text, std::string* error = nullptr);

private:
    void Replace(KeyValues values);
    void KeepDamaged(const std::string& userId, const std::string& text, const std::string& why) const;
};
