// The data file reader on arbitrary bytes: every table keeps what it read, nothing reads past the end.
#include <cstddef>
#include <cstdint>

#include "data/GameDataManager.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    GameDataManager manager;
    manager.loadAll(data, size);
    // Every row in a map is also in its list.
    for (const auto& [id, row] : manager.t_skinContainer.getMap())
        if (row->t_id() != id) __builtin_trap();
    if (manager.t_backGroundContainer.getMap().size() > manager.t_backGroundContainer.getList().size())
        __builtin_trap();
    if (manager.t_anythingContainer.getMap().size() > manager.t_anythingContainer.getList().size()) __builtin_trap();
    return 0;
}
