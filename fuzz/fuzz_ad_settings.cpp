// The ad stand-in's settings file: any bytes give settings within their ranges, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"
#include "sdk/ads/AdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sdk::AdSettings settings;
    if (auto object = sdk::ParseSettingsObject(text, "fuzz")) settings.Apply(*object, "fuzz");
    for (float seconds : {settings.duration, settings.bannerLoadTime, settings.bannerRefresh})
        if (!std::isfinite(seconds) || seconds < 0 || seconds > 3600) std::abort();
    return 0;
}
