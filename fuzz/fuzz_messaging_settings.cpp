// The messaging stand-in's settings file: any bytes give settings the stand-in can use (a load time
// it can wait for, texts no longer than a position shows), never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"
#include "sdk/messaging/MessagingSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sdk::MessagingSettings settings;
    if (auto object = sdk::ParseSettingsObject(text, "fuzz")) settings.Apply(*object, "fuzz");
    if (!std::isfinite(settings.loadSeconds) || settings.loadSeconds < 0 || settings.loadSeconds > 600) std::abort();
    for (const std::string* s :
         {&settings.title, &settings.body, &settings.action, &settings.startError, &settings.appKey})
        if (s->size() > sdk::MessagingSettings::MaxText) std::abort();
    return 0;
}
