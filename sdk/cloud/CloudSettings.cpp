#include "sdk/cloud/CloudSettings.h"

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"

namespace sdk {
namespace {

std::optional<FetchResult> ParseFetchResult(const engine::Json& value) {
    // The match is exact and case-sensitive: "Success" gives nullopt, and Apply then keeps the
    // earlier result.
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "success") return FetchResult::Success;
    if (text == "error") return FetchResult::Error;
    if (text == "throttled") return FetchResult::Throttled;
    if (text == "cancelled") return FetchResult::Cancelled;
    return std::nullopt;
}

// The text the service reports for a value: strings as they are, anything else as JSON.
std::optional<std::string> ValueText(const engine::Json& value) {
    if (value.is_null()) return std::nullopt;
    // Taken directly, because serialising would put quotes round the string; the number 100
    // becomes the text 100.
    if (value.is_string()) return value.get<std::string>();
    return engine::ToJson(value);
}

}  // namespace

void CloudSettings::Apply(const engine::Json& object, const std::string& where) {
    auto bad = [&](const std::string& key, const char* expected) {
        engine::Log::Error(where + ": \"" + key + "\" must be " + expected + "; keeping the previous value");
    };
    for (const auto& [key, value] : object.items()) {
        if (key == "dependenciesAvailable") {
            if (value.is_boolean()) dependenciesAvailable = value.get<bool>();
            else bad(key, "true or false");
        } else if (key == "fetchDelay") {
            // The range is checked as a double, before narrowing to float. 0 is allowed.
            if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0 &&
                value.get<double>() <= 3600)
                fetchDelay = value.get<float>();
            else bad(key, "a number of seconds from 0 to 3600");
        } else if (key == "fetchResult") {
            if (auto parsed = ParseFetchResult(value)) fetchResult = *parsed;
            else bad(key, "success, error, throttled or cancelled");
        } else if (key == "values") {
            if (!value.is_object()) {
                bad(key, "an object of keys and values");
                // Skips only this key; the rest of the object is still applied.
                continue;
            }
            for (const auto& [name, entry] : value.items()) {
                // Merged into the map by name, so names set by an earlier layer and absent here
                // stay.
                if (auto text = ValueText(entry)) values[name] = *text;
                else engine::Log::Error(where + ": remote value \"" + name + "\" is null; ignored");
            }
        } else {
            engine::Log::Warning(where + ": unknown setting \"" + key + "\" ignored");
        }
    }
}

CloudSettings CloudSettings::Load() {
    CloudSettings settings;
    for (const auto& layer : ReadLayeredSettings("Config/remote_config", "remote_config.json"))
        settings.Apply(layer.object, layer.where);
    return settings;
}

}  // namespace sdk
