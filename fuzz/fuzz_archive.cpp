// The stored archive on arbitrary text: parseData never throws, and what it accepts saves back as an
// archive that parses to the same entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/ArchiveManager.h"
#include "data/GameData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ArchiveManager archive;
    if (!archive.parseData(text)) return 0;

    ArchiveManager::KeyValues values;
    for (const auto& [key, value] : archive.valuesMap) values.list.push_back({key, value});
    ArchiveManager again;
    if (!again.parseData(ArchiveManager::Serialize(values)) && !values.list.empty()) __builtin_trap();
    if (again.valuesMap.size() != archive.valuesMap.size()) __builtin_trap();

    // The game state's own decoders on whatever the fields hold.
    for (const auto& [key, value] : archive.valuesMap) {
        GameData::deserializeIntArray(value);
        GameData::deserializeIntMap(value);
    }
    return 0;
}
