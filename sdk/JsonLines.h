#pragma once
// Reports of the service stand-ins: one JSON record per line, appended, so a person can read what the
// game reported (and a tool can parse it line by line).
#include <filesystem>
#include <string>

#include "engine/core/Json.h"

namespace sdk {

// Appends `record` as one line; text is escaped (bad UTF-8 becomes U+FFFD). Failures are logged.
void AppendJsonLine(const std::filesystem::path& file, const engine::Json& record);

// The wall-clock time in UTC, "2026-01-31T12:00:00Z": when a line was written.
std::string UtcTimestamp(double secondsFromNow = 0);

}  // namespace sdk
