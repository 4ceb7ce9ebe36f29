#pragma once
// How the ad-mediation stand-in behaves: whether it has an ad to show, how a shown ad ends and how
// long it stays on screen. Read from content "Config/ads", then <data folder>/ads.json, then flags.
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace sdk {

// How a shown ad ends: watched to the end, closed early, or broken while playing.
enum class AdOutcome { Completed, Skipped, Failed };

struct AdSettings {
    bool fill = true;  // an ad is ready whenever one is asked for; false: nothing to show, banners fail
    AdOutcome outcome = AdOutcome::Completed;
    float duration = 3.0f;        // seconds an ad stays on screen
    float bannerLoadTime = 1.0f;  // seconds a banner takes to load
    float bannerRefresh = 30.0f;  // seconds between banner loads; 0 loads once
    std::string appKey;           // the application's key; initialisation fails unless it looks valid

    // Takes every known key of `object` that has a usable value; anything else is logged and skipped.
    void Apply(const engine::Json& object, const std::string& where);

    enum class FlagResult { NotAnAdFlag, Applied, Invalid };
    // "--ad-fill true|false", "--ad-outcome completed|skipped|failed", "--ad-duration <seconds>"
    // (the leading dashes may be left off). An invalid value is logged and changes nothing.
    FlagResult ApplyCommandLine(std::string_view key, std::string_view value);

    // The defaults, then the content file, then the data folder's override.
    static AdSettings Load();
};

const char* ToString(AdOutcome outcome);

}  // namespace sdk
