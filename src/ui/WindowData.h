#pragma once
// The optional parameter of a window message: nothing, a flag, a number or a name.
#include <cstdint>
#include <string>
#include <variant>

using WindowData = std::variant<std::monostate, bool, int64_t, std::string>;
