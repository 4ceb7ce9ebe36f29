// The preferences file is outside bytes: whatever prefs.json holds, the store must open, answer and
// save without a crash, keep every key it could read, and never lose the file's bytes.
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/PowerCutFileSystem.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        Log::SetConsoleEnabled(false);  // every damaged file logs
        auto d = std::filesystem::path(DM_TEST_TMP) / "fuzz-prefs";
        Application::SetPersistentDataPath(d);
        return d;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // In memory: the disk's speed is not what is being tried here.
    PowerCutFileSystem disk;
    FileSystem::Use(&disk);
    if (MakeDirectories(disk, dir) || ReplaceFile(disk, dir / "prefs.json", bytes)) __builtin_trap();
    PlayerPrefs::Reload();

    PlayerPrefs::GetString("vexo_v2_allcfg_raw");
    PlayerPrefs::GetInt("SoundFlag", 1);
    // Every key the file holds that the store can hold reads back unchanged.
    auto json = ParseJson(bytes);
    bool sound = json && json->is_object();
    if (sound)
        for (auto& [key, value] : json->items()) {
            if (value.is_string()) {
                if (PlayerPrefs::GetString(key, "\x01") != value.get<std::string>()) __builtin_trap();
            } else if (value.is_number_integer() && !value.is_number_unsigned()) {
                if (!PlayerPrefs::HasKey(key) || PlayerPrefs::GetInt64(key) != value.get<int64_t>()) __builtin_trap();
            } else if (!value.is_number_unsigned() || value.get<uint64_t>() > uint64_t(INT64_MAX)) {
                sound = false;
            }
        }
    PlayerPrefs::SetInt("SoundFlag", 0);
    if (!PlayerPrefs::Save()) __builtin_trap();
    PlayerPrefs::Reload();
    if (PlayerPrefs::GetInt("SoundFlag", 1) != 0) __builtin_trap();

    // A file the store could not take whole is still in the folder, byte for byte.
    if (!sound) {
        std::vector<std::string> names;
        disk.List(dir, names);
        bool kept = false;
        for (const std::string& name : names) kept = kept || disk.Contents(dir / name) == bytes;
        if (!kept) __builtin_trap();
    }
    PlayerPrefs::Reload();
    FileSystem::Use(nullptr);
    return 0;
}
