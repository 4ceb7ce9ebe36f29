#pragma once
// 16-bit PCM mono WAV files.
#include <filesystem>
#include <string>

#include "Signal.h"

namespace synth {

// Writes next to the target and renames, so a reader never sees half a file. Returns "" on success,
// otherwise what went wrong.
std::string WriteWav(const std::filesystem::path& file, const Signal& signal);

}  // namespace synth
