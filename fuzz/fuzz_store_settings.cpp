// The store-page stand-in's settings file: any bytes give either no address or one that passed the
// check, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/SettingsFile.h"
#include "sdk/store/StorePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string url;
    if (auto object = sdk::ParseSettingsObject(text, "fuzz")) sdk::StorePage::ApplySettings(*object, "fuzz", url);
    if (sdk::StorePage::IsSafeUrl(url) && (url.find(' ') != std::string::npos || url.find('\n') != std::string::npos))
        std::abort();
    return 0;
}
