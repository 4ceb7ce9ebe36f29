#pragma once
// The readable source of the data file and back: a JSON object with the lists "skins", "backgrounds"
// and "anything", each row an object with the table's field names.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace tables {

// The data file for a source. Throws std::runtime_error naming the table, row and field at fault.
std::vector<uint8_t> Compile(const engine::Json& source);

// What the game reads from a data file, as a source-shaped object, plus "log": the error lines of a
// damaged file (empty when it read cleanly).
engine::Json Dump(const std::vector<uint8_t>& bytes);

}  // namespace tables
