/*
 * Names the copy after `what` and the current second, and writes it through the engine's current
 * file system.
 */
#include "engine/core/DamagedCopy.h"

#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

std::filesystem::path KeepDamagedCopy(const std::string& what, std::string_view bytes) {
    std::filesystem::path dir = Application::persistentDataPath() / "damaged";
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path kept;
    // The second alone is not unique: two copies of one kind made within it ask for the same name.
    std::error_code ec =
        KeepUnderFreeName(FileSystem::Current(), dir, what + "-" + std::to_string(stamp), ".txt", bytes, kept);
    if (ec) {
        Log::Error("could not keep the damaged " + what + " in " + dir.string() + ": " + ec.message());
        return {};
    }
    return kept;
}

}  // namespace engine
