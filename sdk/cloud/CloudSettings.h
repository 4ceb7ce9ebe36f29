#pragma once
// The analytics and remote-configuration stand-in's "server": the values it hands out and how a
// fetch goes. Read from content "Config/remote_config", then <data folder>/remote_config.json.
//
//   {"dependenciesAvailable": true, "fetchDelay": 0.5, "fetchResult": "success",
//    "values": {"Ball50AdProbability": 100}}
#include <map>
#include <string>

#include "engine/core/Json.h"

namespace sdk {

// How a fetch ends: with the values, with an error, refused for a while, or cancelled.
enum class FetchResult { Success, Error, Throttled, Cancelled };

struct CloudSettings {
    bool dependenciesAvailable = true;  // false: the service cannot start on this device
    float fetchDelay = 0.5f;            // seconds a fetch takes
    FetchResult fetchResult = FetchResult::Success;
    // Values as text, the way the service hands them out; a later layer replaces single keys.
    std::map<std::string, std::string> values;

    // Takes every known key of `object` that has a usable value; anything else is logged and skipped.
    void Apply(const engine::Json& object, const std::string& where);

    // The defaults, then the content file, then the data folder's override.
    static CloudSettings Load();
};

}  // namespace sdk
