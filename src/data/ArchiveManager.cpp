/*
 * Holds the saved game as a map of texts and moves it to and from one JSON string in the
 * preferences store. Save copies the map into a list and serializes that. Load and parseData go
 * the other way, and both parse the whole text into a separate list before Replace touches the
 * map, so damaged input leaves the current values as they were. Load also writes a damaged text to
 * a file of its own.
 */
#include "data/ArchiveManager.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "framework/TimeStamp.h"

using engine::Json;
using engine::Log;
using engine::PlayerPrefs;

std::string ArchiveManager::Get(const std::string& key, const std::string& defaultValue) const {
    auto it = valuesMap.find(key);
    return it != valuesMap.end() ? it->second : defaultValue;
}

void ArchiveManager::Set(const std::string& key, const std::optional<std::string>& value) {
    if (value) valuesMap[key] = *value;
}

void ArchiveManager::Save(const std::string& userId) {
    // The time goes into the map like any other key, so it is saved with the rest and comes back
    // with the next Load.
    Set("saveTime", std::to_string(TimeStamp::UnixSeconds()));
    // The list is a member that outlives the call; without clearing it, the entries of the
    // previous save would be written again.
    tempList.list.clear();
    for (const auto& [key, value] : valuesMap) tempList.list.push_back({key, value});
    PlayerPrefs::SetString(StorageKey(userId), Serialize(tempList));
    // The frame goes on while the disk works; quitting waits for it.
    PlayerPrefs::SaveInBackground();
}

bool ArchiveManager::Load(const std::string& userId) {
    const std::string storageKey = StorageKey(userId);
    if (!PlayerPrefs::HasKey(storageKey)) return false;
    const std::string text = PlayerPrefs::GetString(storageKey);
    // An entry that exists but is empty still counts as stored: the result is true and the map
    // stays untouched.
    if (text.empty()) return true;
    std::string error;
    auto values = Deserialize(text, &error);
    if (!values) {
        // The text is put aside before false is returned, because the caller then goes on as at a
        // first start and its next save overwrites the entry.
        KeepDamaged(userId, text, error);
        return false;
    }
    Replace(std::move(*values));
    return true;
}

bool ArchiveManager::parseData(std::string_view data) {
    if (data.empty()) return false;
    std::string error;
    auto values = Deserialize(data, &error);
    if (!values) {
        Log::Error("ArchiveManager: the stored archive is damaged (" + error + ")");
        return false;
    }
    Replace(std::move(*values));
    return true;
}

void ArchiveManager::Replace(KeyValues values) {
    // The new archive replaces the map and is not merged into it: keys it lacks are gone
    // afterwards.
    valuesMap.clear();
    // A key stored twice keeps the later value at the earlier place.
    for (auto& pair : values.list) valuesMap[pair.key] = std::move(pair.value);
}

std::string ArchiveManager::Serialize(const KeyValues& values) {
    Json list = Json::array();
    for (const auto& pair : values.list) {
        Json element = Json::object();
        element["key"] = pair.key;
        // Values are written as JSON strings even when they hold numbers, and Deserialize accepts
        // nothing else.
        element["value"] = pair.value;
        list.push_back(std::move(element));
    }
    Json root = Json::object();
    root["list"] = std::move(list);
    return engine::ToJson(root);
}

std::optional<ArchiveManager::KeyValues> ArchiveManager::Deserialize(std::string_view text, std::string* error) {
    // `error` may be null when the caller only needs to know whether the text was valid.
    auto fail = [&](std::string why) -> std::optional<KeyValues> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    auto root = engine::ParseJson(text, &parseError);
    if (!root) return fail("not JSON: " + parseError);
    if (!root->is_object() || !root->contains("list") || !(*root)["list"].is_array())
        return fail("not an object with a \"list\" array");
    KeyValues values;
    for (const Json& element : (*root)["list"]) {
        // The key tests come before the reads, since operator[] on a const JSON object requires
        // the key to exist. One bad entry rejects the whole archive, so a half-read game is not
        // loaded.
        if (!element.is_object() || !element.contains("key") || !element.contains("value") ||
            !element["key"].is_string() || !element["value"].is_string())
            return fail("an entry is not a {\"key\":…,\"value\":…} pair of texts");
        values.list.push_back({element["key"].get<std::string>(), element["value"].get<std::string>()});
    }
    return values;
}

void ArchiveManager::KeepDamaged(const std::string& userId, const std::string& text, const std::string& why) const {
    const auto folder = engine::Application::persistentDataPath();
    // For the user id "u1" at second 1000 the stem is "u1_allcfg_raw.damaged-1000".
    const std::string stem = StorageKey(userId) + ".damaged-" + std::to_string(TimeStamp::UnixSeconds());
    std::filesystem::path aside;
    // Durable before the next save replaces the archive in the store.
    std::error_code ec = engine::KeepUnderFreeName(engine::FileSystem::Current(), folder, stem, ".txt", text, aside);
    // A failure to write the copy is only logged; Load reports the archive as absent in either
    // case.
    if (ec) {
        Log::Error("ArchiveManager: the saved game is damaged (" + why + ") and could not be kept aside in " +
                   folder.string() + " (" + ec.message() + "); starting as a first start");
        return;
    }
    Log::Error("ArchiveManager: the saved game is damaged (" + why + "); kept as " + aside.string() +
               ", starting as a first start");
}
