// The saved field is outside bytes: whatever sceneData holds must load without a crash.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/ItemData.h"
#include "game/PropParam3d.h"

// Loads the input as a saved field and traps when the result breaks a limit on ball count, lock
// level, position or value. The data folder is chosen once per process and shared by later calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        // The process id keeps fuzzers that run side by side out of each other's folder.
        auto d = std::filesystem::path(DM_TEST_TMP) / ("fuzz-field-" + std::to_string(getpid()));
        engine::Application::SetPersistentDataPath(d);
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return d;
    }();
    static int calls = 0;
    ItemData field = ItemData::FromJson(std::string(reinterpret_cast<const char*>(data), size));
    if (field.data.size() > ItemData::MaxBalls) __builtin_trap();
    for (const Item& item : field.data) {
        if (item.lockLevel < 0 || item.lockLevel > 3 || !item.pos.isFinite()) __builtin_trap();
        // Zero and negative values skip this test; the next one bounds them from below.
        if (item.value > 0 && !PropParam3d::IsNumberValue(item.value)) __builtin_trap();
        if (item.value < PropParam3d::LockedValue) __builtin_trap();
    }
    if (++calls % 500 == 0) std::filesystem::remove_all(dir / "damaged");  // keep the disk tidy
    return 0;
}
