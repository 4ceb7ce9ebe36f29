// Recordings and crash capsules come from players' machines: any bytes either load as a run to
// replay, within the limits of the command line, or are refused with a reason.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Replay.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetConsoleEnabled(false);
        return std::filesystem::temp_directory_path() /
               ("dropmerge-fuzz-replay-" + std::to_string(getpid()) + ".jsonl");
    }();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CommandLine cl;
    std::string error;
    Replay replay;
    if (!replay.Load(file, cl, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (!cl.headless || !cl.seed || cl.screenWidth < 1 || cl.screenWidth > CommandLine::MaxScreenSide ||
        cl.screenHeight < 1 || cl.screenHeight > CommandLine::MaxScreenSide || !(cl.dpi > 0) || cl.autoplay < 0)
        __builtin_trap();
    return 0;
}
