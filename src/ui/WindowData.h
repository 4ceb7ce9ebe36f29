#pragma once
// The optional parameter of a window message: nothing, a flag, a number, a name or a point on the
// interface (stage pixels).
#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/Math.h"

using WindowData = std::variant<std::monostate, bool, int64_t, std::string, engine::Vector2>;
