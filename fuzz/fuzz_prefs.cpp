// The preferences file is outside bytes: whatever prefs.json holds, the store must open, answer
// and save without a crash.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::path(DM_TEST_TMP) / ("fuzz-prefs-" + std::to_string(getpid()));
        engine::Log::SetConsoleEnabled(false);  // every damaged file logs
        return d;
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    engine::Application::SetPersistentDataPath(dir);
    engine::PlayerPrefs::GetString("vexo_v2_allcfg_raw");
    engine::PlayerPrefs::GetInt("SoundFlag", 1);
    engine::PlayerPrefs::SetInt("SoundFlag", 0);
    if (!engine::PlayerPrefs::Save()) __builtin_trap();
    engine::PlayerPrefs::Reload();
    if (engine::PlayerPrefs::GetInt("SoundFlag", 1) != 0) __builtin_trap();
    return 0;
}
