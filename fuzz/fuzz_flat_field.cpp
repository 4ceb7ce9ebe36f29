// The flat field saved under "data2d" is outside bytes: whatever it holds must load without a crash.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/SavedField.h"
#include "game/flat/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("dropmerge-fuzz-flat-" + std::to_string(getpid()));
        engine::Application::SetPersistentDataPath(d);
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return d;
    }();
    static int calls = 0;
    Level::ItemData field = Level::ItemData::FromJson(std::string(reinterpret_cast<const char*>(data), size));
    if (field.data.size() > saved_field::MaxBalls) __builtin_trap();
    for (const Level::Item& item : field.data)
        if (item.value < 1 || !item.pos.isFinite()) __builtin_trap();
    // What was read writes back as text that reads the same.
    if (Level::ItemData::FromJson(field.ToJson()).data.size() != field.data.size()) __builtin_trap();
    if (++calls % 500 == 0) std::filesystem::remove_all(dir / "damaged");  // keep the disk tidy
    return 0;
}
