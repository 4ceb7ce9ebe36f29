#pragma once
// A listener of the event bus: one method bound to one target object, taking (evtId, para).
#include <string>
#include <variant>

#include "framework/BoundAction.h"

// The optional event parameter: nothing, a flag, or a string.
using EventParam = std::variant<std::monostate, bool, std::string>;

using EventAction = BoundAction<int, const EventParam&>;
