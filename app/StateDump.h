#pragma once
// The game's state as one JSON object, for tests and people: the game state record, the field, the
// ball in hand, the pool, the clock, the windows and the last log lines.
#include <filesystem>
#include <string>

#include "engine/core/Json.h"

engine::Json DumpState();
// A 64-bit hash (16 hex digits) of everything DumpState() holds but the log: two runs that played
// alike end with the same hash.
std::string StateHash();
// Writes DumpState() to `path`; false (and a log line) when it could not.
bool WriteStateDump(const std::filesystem::path& path);
