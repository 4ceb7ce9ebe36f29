/*
 * Holds the key-value store in memory and moves it to and from disk. Gets, sets and deletes go
 * through Loaded(), which reads the file on first use or when its path changes, and deals with
 * damage before a caller sees any value. Setters change memory only; a save turns the whole store
 * into text and hands it to the background writer, which runs WriteStore. When a bad file could
 * not be preserved, keepFile holds the reason and blocks saves until the next load.
 */
#include "engine/core/PlayerPrefs.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/BackgroundFileWriter.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Far beyond any real store (a full field is a few hundred kilobytes); a bigger file is damaged.
constexpr size_t kMaxStoreBytes = size_t{64} << 20;

struct PrefsState {
    // On the writer thread only.
    std::error_code WriteStore(const std::filesystem::path& file, std::string_view bytes) {
        FileSystem& fs = FileSystem::Current();
        const std::filesystem::path folder = file.parent_path();
        if (std::error_code ec = MakeDirectories(fs, folder)) return ec;
        // The data folder may have been made without a sync of its own entry: that sync comes once.
        if (durableFolder != folder) {
            // Makes the folder's own entry durable, or a power cut could lose the folder with the
            // file in it. For /a/b/prefs.json the folder is /a/b, so /a is synced.
            if (std::error_code ec = fs.SyncDirectory(folder.parent_path())) return ec;
            // Remembered only once the sync has succeeded, so a failed one is tried again with the
            // next write.
            durableFolder = folder;
        }
        return ReplaceFile(fs, file, bytes);
    }

    bool loaded = false;
    std::filesystem::path file;
    Json values = Json::object();
    // Set when the file on disk holds bytes that must not be lost: why saves are refused.
    std::string keepFile;
    bool refusalLogged = false;
    // Touched by WriteStore alone, so it stays on the writer thread and needs no lock.
    std::filesystem::path durableFolder;
    // Last: it stops (finishing its writes) before the rest goes.
    BackgroundFileWriter writer{
        [this](const std::filesystem::path& f, std::string_view b) { return WriteStore(f, b); }};
};

PrefsState& P() {
    static PrefsState state;
    return state;
}

bool LogFailures(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures)
        Log::Error("PlayerPrefs: saving failed (" + failure + "); the file on disk is unchanged");
    return failures.empty();
}

// The stamp counts whole seconds, so two copies made within one second get the same stem; the
// caller has to settle that clash.
std::string AsideStem(const std::filesystem::path& file) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return file.filename().string() + ".damaged-" + std::to_string(stamp);
}

// The whole file is of no use: it moves to a name of its own, never over an earlier copy.
void MoveAside(PrefsState& p, const std::string& why) {
    FileSystem& fs = FileSystem::Current();
    const std::filesystem::path folder = p.file.parent_path();
    std::vector<std::string> names;
    std::error_code ec = fs.List(folder, names);
    const std::string stem = AsideStem(p.file);
    std::string name = stem;
    // If prefs.json.damaged-100 is taken, this tries prefs.json.damaged-100-1, then -2, until a
    // name is free.
    for (int n = 1; std::find(names.begin(), names.end(), name) != names.end(); ++n)
        name = stem + "-" + std::to_string(n);
    // Skipped when the listing failed: without the names, a rename could land on an earlier copy
    // and replace it.
    if (!ec) ec = fs.Rename(p.file, folder / name);
    if (!ec) ec = fs.SyncDirectory(folder);
    if (ec) {
        p.keepFile = "it is damaged and could not be kept aside";
        Log::Error("PlayerPrefs: " + p.file.string() + " is damaged (" + why + ") and could not be kept aside (" +
                   ec.message() + "); it stays as it is, this run starts empty and saves nothing over it");
        return;
    }
    Log::Error("PlayerPrefs: " + p.file.string() + " is damaged (" + why + "); kept as " + (folder / name).string() +
               ", starting empty");
}

bool SoundValue(const Json& value) {
    if (value.is_string()) return true;
    // Numbers above the int64_t maximum would not survive GetInt64, so they count as bad:
    // 9223372036854775807 is kept, 9223372036854775808 is dropped. Fractions such as 1.5 fail the
    // integer test below.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max());
    return value.is_number_integer();
}

// Some keys hold what the store cannot hold: the whole file is kept aside, the store rewritten
// without them, and every other key stays.
void SetAsideBadKeys(PrefsState& p, const std::string& text, const std::vector<std::string>& bad) {
    std::string keys;
    for (const std::string& key : bad) keys += (keys.empty() ? "" : ", ") + key;
    keys += bad.size() == 1 ? " is" : " are";
    FileSystem& fs = FileSystem::Current();
    std::filesystem::path kept;
    // The copy is made from the text already read and must exist before the rewrite below replaces
    // the original.
    std::error_code ec = KeepUnderFreeName(fs, p.file.parent_path(), AsideStem(p.file), "", text, kept);
    const std::string what = "PlayerPrefs: " + p.file.string() + " is partly damaged: " + keys +
                             " neither text nor a whole number, dropped; ";
    if (ec) {
        p.keepFile = "it is partly damaged and could not be kept aside";
        Log::Error(what + "the file could not be kept aside (" + ec.message() + "), so this run saves nothing over it");
        return;
    }
    Log::Error(what + "the file is kept as " + kept.string() + ", the other " + std::to_string(p.values.size()) +
               " keys stay");
    // Should this rewrite fail, it is only logged: the sound values stay usable in memory and a
    // later save may try again.
    p.writer.Write(p.file, ToJson(p.values));
    LogFailures(p.writer.Wait());
}

PrefsState& Loaded() {
    PrefsState& p = P();
    std::filesystem::path file = PlayerPrefs::FilePath();
    if (p.loaded && p.file == file) return p;
    // Earlier writes must finish before the read below, which might otherwise see the file as it
    // was before them.
    LogFailures(p.writer.Wait());
    // Set before reading, so a file that fails to load is not read and logged again on each
    // access.
    p.loaded = true;
    p.file = file;
    p.values = Json::object();
    p.keepFile.clear();
    p.refusalLogged = false;
    std::string text;
    std::error_code ec = FileSystem::Current().Read(file, kMaxStoreBytes, text);
    // No file yet is the normal first run: the store is empty and may be saved.
    if (ec == std::errc::no_such_file_or_directory) return p;
    if (ec == std::errc::file_too_large) {
        MoveAside(p, "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MiB");
        return p;
    }
    if (ec) {
        // An unreadable file may still hold good data, so it is left in place and saving is
        // blocked instead.
        p.keepFile = "it could not be read";
        Log::Error("PlayerPrefs: cannot read " + file.string() + " (" + ec.message() +
                   "); this run starts empty and saves nothing over it");
        return p;
    }
    std::string error;
    auto parsed = ParseJson(text, &error);
    if (!parsed) {
        MoveAside(p, "not JSON: " + error);
        return p;
    }
    if (!parsed->is_object()) {
        MoveAside(p, "not a JSON object");
        return p;
    }
    std::vector<std::string> bad;
    for (auto& [key, value] : parsed->items()) {
        if (SoundValue(value)) p.values[key] = value;
        else bad.push_back(key);
    }
    // Comes after the loop because the rewrite inside needs p.values to hold all the sound keys.
    if (!bad.empty()) SetAsideBadKeys(p, text, bad);
    return p;
}

// False (logged once) while the file on disk must stay as it is.
bool MaySave(PrefsState& p) {
    if (p.keepFile.empty()) return true;
    if (!p.refusalLogged) Log::Error("PlayerPrefs: not saving over " + p.file.string() + ": " + p.keepFile);
    p.refusalLogged = true;
    return false;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() {
    return Application::persistentDataPath() / "prefs.json";
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Loaded().values.contains(key);
}

int64_t PlayerPrefs::GetInt64(const std::string& key, int64_t defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return (it != v.end() && it->is_number_integer()) ? it->get<int64_t>() : defaultValue;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    int64_t v = GetInt64(key, defaultValue);
    // A stored value too wide for int gives the default instead of a truncated number: with 32-bit
    // int, 3000000000 reads as defaultValue.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return (it != v.end() && it->is_string()) ? it->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int64_t value) {
    Loaded().values[key] = value;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Loaded().values[key] = value;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Loaded().values.erase(key);
}

void PlayerPrefs::DeleteAll() {
    Loaded().values = Json::object();
}

bool PlayerPrefs::Save() {
    PrefsState& p = Loaded();
    if (!MaySave(p)) return false;
    LogFailures(p.writer.Wait());  // an earlier background save's failure is not this one's
    p.writer.Write(p.file, ToJson(p.values));
    return LogFailures(p.writer.Wait());
}

void PlayerPrefs::SaveInBackground() {
    PrefsState& p = Loaded();
    LogFailures(p.writer.TakeFailures());
    // The text is built here on the calling thread, so later sets cannot change what this save
    // writes.
    if (MaySave(p)) p.writer.Write(p.file, ToJson(p.values));
}

bool PlayerPrefs::WaitForBackgroundSave() {
    // Uses P() and not Loaded(), so waiting does not itself read the file.
    return LogFailures(P().writer.Wait());
}

void PlayerPrefs::Reload() {
    WaitForBackgroundSave();
    // Clearing the flag is enough, since Loaded() resets the other fields. Changes that were never
    // saved are lost.
    P().loaded = false;
}

}  // namespace engine
