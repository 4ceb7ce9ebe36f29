// The remote-configuration stand-in's file: any bytes give usable settings, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"
#include "sdk/cloud/CloudSettings.h"

// Applies the input to default settings and aborts unless fetchDelay ends finite and within 0 to
// 3600. Input that is not a JSON object skips Apply, so the untouched defaults must pass the same
// check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sdk::CloudSettings settings;
    if (auto object = sdk::ParseSettingsObject(text, "fuzz")) settings.Apply(*object, "fuzz");
    if (!std::isfinite(settings.fetchDelay) || settings.fetchDelay < 0 || settings.fetchDelay > 3600) std::abort();
    return 0;
}
