#pragma once
// The event-logging service stand-in. Once initialised it appends every application event, and every
// activation of the application, as one JSON line to <data folder>/events.jsonl:
//   {"time": "...Z", "event": "SkinAd", "params": {}}   {"time": "...Z", "activateApp": true}
#include <string_view>

#include "engine/core/Json.h"

namespace sdk {

class AppEvents {
public:
    static void Init();
    static bool IsInitialized();
    static void ActivateApp();
    // Dropped (with a warning) before Init.
    static void LogAppEvent(std::string_view name, const engine::Json& parameters = engine::Json::object());
};

}  // namespace sdk
