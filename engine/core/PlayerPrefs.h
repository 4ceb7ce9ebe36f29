#pragma once
// Strings and integers by key, kept in <data folder>/prefs.json as one JSON object. Save replaces
// the file atomically; a damaged file is moved aside, logged, and read as empty.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static int64_t GetInt64(const std::string& key, int64_t defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int64_t value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk; false (and a log line) when it could not.
    static bool Save();

    static std::filesystem::path FilePath();
    // Forgets what is in memory; the next access reads the file again.
    static void Reload();
};

}  // namespace engine
