#pragma once
// Damaged outside bytes are never silently lost: readers keep a copy in the data folder before they
// fall back to a default.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to <data folder>/damaged/<what>-<unix time>[-n].txt and returns that path
// (empty when it could not be written; that is logged).
std::filesystem::path KeepDamagedCopy(const std::string& what, std::string_view bytes);

}  // namespace engine
