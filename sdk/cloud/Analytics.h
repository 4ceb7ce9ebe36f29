#pragma once
// The analytics part of the service. Every event is appended with its parameters as one JSON line to
// <data folder>/analytics.jsonl: {"time": "...Z", "event": "UserData", "params": {"Score": 120}}.
#include <string_view>

#include "engine/core/Json.h"

namespace sdk {

class Analytics {
public:
    // `parameters` is an object of parameter names to values (numbers or strings).
    static void LogEvent(std::string_view name, const engine::Json& parameters = engine::Json::object());
};

}  // namespace sdk
