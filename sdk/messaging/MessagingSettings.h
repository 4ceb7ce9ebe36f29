#pragma once
// How the messaging stand-in behaves and what its promotional position shows. Read from content
// "Config/messaging", then <data folder>/messaging.json.
#include <string>

#include "engine/core/Json.h"

namespace sdk {

struct MessagingSettings {
    std::string appKey;       // the application's key; the start fails unless it looks valid
    bool startFails = false;  // the start reports a failure (with `startError`)
    std::string startError = "unavailable";
    float loadSeconds = 2.0f;  // how long a position takes to load
    bool fills = true;         // false: a position never becomes displayable
    std::string title = "NEW!";
    std::string body;
    std::string action = "PLAY";

    // Longest text a position shows; longer texts are cut.
    static constexpr size_t MaxText = 200;

    // Takes every known key of `object` that has a usable value; anything else is logged and skipped.
    void Apply(const engine::Json& object, const std::string& where);
    // The defaults, then the content file, then the data folder's override.
    static MessagingSettings Load();
};

}  // namespace sdk
