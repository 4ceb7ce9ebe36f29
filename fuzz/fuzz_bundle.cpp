// Bundles come from strangers: any bytes either open as a checked bundle or are refused with a
// reason, and an opened one mounts, serves its entries by resource path and unmounts again.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Bundle.h"
#include "engine/resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string error;
    auto bundle = engine::Bundle::FromMemory(std::span(data, size), "fuzz.aab", "", error);
    if (!bundle) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    engine::Resources::Mount(bundle);
    for (const auto& [entry, bytes] : bundle->entries()) {
        if (!engine::IsSafeEntryName(entry)) __builtin_trap();
        bundle->FindByAssetName(entry);
        if (entry.ends_with(".json")) engine::Resources::LoadText(entry.substr(0, entry.size() - 5));
    }
    engine::Resources::Unmount(bundle.get());
    engine::Resources::ClearCache();
    return 0;
}
