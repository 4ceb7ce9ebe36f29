/*
 * Fills AdSettings from JSON layers and from command-line flags. Load starts with the defaults and
 * applies each layer in turn, while ApplyCommandLine changes at most one field per call. Both
 * routes share ParseOutcome and UsableSeconds, so they accept the same outcome words and the same
 * range of seconds. A value is checked before it is stored, which leaves the field unchanged when
 * the check fails.
 */
#include "sdk/ads/AdSettings.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"

namespace sdk {
namespace {

// Longer than any real advertisement; keeps a typo from freezing the game behind an ad for hours.
constexpr float kMaxSeconds = 3600.0f;

// Matches whole words in lower case only: "Completed" or an empty text gives nullopt.
std::optional<AdOutcome> ParseOutcome(std::string_view text) {
    if (text == "completed") return AdOutcome::Completed;
    if (text == "skipped") return AdOutcome::Skipped;
    if (text == "failed") return AdOutcome::Failed;
    return std::nullopt;
}

std::optional<bool> ParseFlag(std::string_view text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

std::optional<float> ParseSeconds(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "2.5" gives 2.5, but "2.5s" stops at the s and is refused,
    // as is an empty text.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The finite test is needed because from_chars also accepts "inf" and "nan". Both ends of the
// range are allowed.
bool UsableSeconds(double value) {
    return std::isfinite(value) && value >= 0 && value <= kMaxSeconds;
}

}  // namespace

const char* ToString(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Completed: return "completed";
        case AdOutcome::Skipped: return "skipped";
        case AdOutcome::Failed: return "failed";
    }
    return "?";
}

void AdSettings::Apply(const engine::Json& object, const std::string& where) {
    auto bad = [&](const std::string& key, const char* expected) {
        engine::Log::Error(where + ": \"" + key + "\" must be " + expected + "; keeping the previous value");
    };
    auto seconds = [&](const std::string& key, const engine::Json& value, float& into) {
        // Tested as a double before narrowing: 3600.00001 is refused here, though as a float it
        // would round to 3600 and pass.
        if (value.is_number() && UsableSeconds(value.get<double>())) into = value.get<float>();
        else bad(key, "a number of seconds from 0 to 3600");
    };
    // Keys stand alone, so one bad value does not stop the rest: {"duration": -1, "fill": false}
    // keeps the old duration and still turns fill off.
    for (const auto& [key, value] : object.items()) {
        if (key == "fill") {
            if (value.is_boolean()) fill = value.get<bool>();
            else bad(key, "true or false");
        } else if (key == "outcome") {
            // The type is tested first, so a number or null ends in the log message instead of a
            // string conversion.
            auto parsed = value.is_string() ? ParseOutcome(value.get<std::string>()) : std::nullopt;
            if (parsed) outcome = *parsed;
            else bad(key, "completed, skipped or failed");
        } else if (key == "duration") {
            seconds(key, value, duration);
        } else if (key == "bannerLoadTime") {
            seconds(key, value, bannerLoadTime);
        } else if (key == "bannerRefresh") {
            seconds(key, value, bannerRefresh);
        } else if (key == "appKey") {
            if (value.is_string()) appKey = value.get<std::string>();
            else bad(key, "a string");
        } else {
            engine::Log::Warning(where + ": unknown setting \"" + key + "\" ignored");
        }
    }
}

AdSettings::FlagResult AdSettings::ApplyCommandLine(std::string_view key, std::string_view value) {
    // "--ad-fill" and "ad-fill" are the same from here on; the error message puts the dashes back.
    if (key.starts_with("--")) key.remove_prefix(2);
    auto invalid = [&](const char* expected) {
        engine::Log::Error("--" + std::string(key) + ": expected " + expected + ", got '" + std::string(value) + "'");
        return FlagResult::Invalid;
    };
    if (key == "ad-fill") {
        auto parsed = ParseFlag(value);
        if (!parsed) return invalid("true or false");
        fill = *parsed;
    } else if (key == "ad-outcome") {
        auto parsed = ParseOutcome(value);
        if (!parsed) return invalid("completed, skipped or failed");
        outcome = *parsed;
    } else if (key == "ad-duration") {
        auto parsed = ParseSeconds(value);
        // "-1" parses as a number and is caught by the range test, while "abc" fails in the
        // parser; both give the same message.
        if (!parsed || !UsableSeconds(*parsed)) return invalid("seconds from 0 to 3600");
        duration = *parsed;
    } else {
        // Returned without logging, so the caller can tell a foreign flag from an ad flag with a
        // bad value.
        return FlagResult::NotAnAdFlag;
    }
    return FlagResult::Applied;
}

AdSettings AdSettings::Load() {
    AdSettings settings;
    for (const auto& layer : ReadLayeredSettings("Config/ads", "ads.json")) settings.Apply(layer.object, layer.where);
    return settings;
}

}  // namespace sdk
