#pragma once
// Strings and integers by key, kept in <data folder>/prefs.json as one JSON object, written through
// the FileSystem. A save replaces the file atomically. A file that is not a JSON object is moved
// aside, logged, and read as empty; keys of another kind are dropped, the rest kept, and the whole
// file is kept aside first. A file that can be neither read nor kept aside is never saved over.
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
    // Writes the store to disk and waits for it; false (and a log line) when it could not.
    static bool Save();
    // Takes the store as it is now and writes it on the writer thread, so the frame does not wait for
    // the disk; a failure is logged at the next save or wait.
    static void SaveInBackground();
    // Waits for background saves; false (each failure logged) when one did not reach the disk.
    static bool WaitForBackgroundSave();

    static std::filesystem::path FilePath();
    // Waits for background saves and forgets what is in memory; the next access reads the file again.
    static void Reload();
};

}  // namespace engine
