#include "engine/core/DamagedCopy.h"

#include <chrono>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

std::filesystem::path KeepDamagedCopy(const std::string& what, std::string_view bytes) {
    std::filesystem::path dir = Application::persistentDataPath() / "damaged";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string base = what + "-" + std::to_string(stamp);
    std::filesystem::path path = dir / (base + ".txt");
    for (int n = 1; std::filesystem::exists(path); ++n) path = dir / (base + "-" + std::to_string(n) + ".txt");
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Log::Error("could not keep the damaged " + what + " at " + path.string());
        return {};
    }
    return path;
}

}  // namespace engine
