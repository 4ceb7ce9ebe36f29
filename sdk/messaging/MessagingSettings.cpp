/*
 * Fills the messaging settings from layered JSON. Load begins with the defaults and calls Apply
 * for each layer in order, so a later layer replaces single keys and leaves the rest. Apply checks
 * each value by its type through small helpers, and a value of the wrong type is logged without
 * changing the field.
 */
#include "sdk/messaging/MessagingSettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"

namespace sdk {

namespace {

// Beyond this a position would never show in a session.
constexpr double kMaxLoadSeconds = 600;

}  // namespace

void MessagingSettings::Apply(const engine::Json& object, const std::string& where) {
    auto bad = [&](const std::string& key, const char* expected) {
        engine::Log::Error(where + ": \"" + key + "\" must be " + expected + "; keeping the previous value");
    };
    auto text = [&](const std::string& key, const engine::Json& value, std::string& into) {
        if (!value.is_string()) return bad(key, "a string");
        into = value.get<std::string>();
        // Overlong text is shortened, not rejected. Index MaxText exists because the size is
        // greater than it. If a two-byte character occupies bytes 199 and 200, byte 200 is a
        // continuation byte, so the end steps back to 199 and the whole character is dropped.
        if (into.size() > MaxText) {
            // Cut at a character boundary so the text stays valid UTF-8.
            size_t end = MaxText;
            while (end > 0 && (static_cast<unsigned char>(into[end]) & 0xC0) == 0x80) --end;
            into.resize(end);
            engine::Log::Error(where + ": \"" + key + "\" is longer than " + std::to_string(MaxText) + " bytes; cut");
        }
    };
    auto flag = [&](const std::string& key, const engine::Json& value, bool& into) {
        if (value.is_boolean()) into = value.get<bool>();
        else bad(key, "true or false");
    };
    for (const auto& [key, value] : object.items()) {
        if (key == "appKey") {
            text(key, value, appKey);
        } else if (key == "startFails") {
            flag(key, value, startFails);
        } else if (key == "startError") {
            text(key, value, startError);
        } else if (key == "loadSeconds") {
            // Checked as a double, before the narrowing to float. The message below spells out the
            // limit, so it has to change together with kMaxLoadSeconds.
            if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0 &&
                value.get<double>() <= kMaxLoadSeconds)
                loadSeconds = value.get<float>();
            else bad(key, "a number of seconds from 0 to 600");
        } else if (key == "fills") {
            flag(key, value, fills);
        } else if (key == "title") {
            text(key, value, title);
        } else if (key == "body") {
            text(key, value, body);
        } else if (key == "action") {
            text(key, value, action);
        } else {
            // An unknown key does not stop the loop; the remaining keys still apply.
            engine::Log::Error(where + ": unknown key \"" + key + "\"; ignored");
        }
    }
}

MessagingSettings MessagingSettings::Load() {
    MessagingSettings settings;
    for (const auto& layer : ReadLayeredSettings("Config/messaging", "messaging.json"))
        settings.Apply(layer.object, layer.where);
    return settings;
}

}  // namespace sdk
