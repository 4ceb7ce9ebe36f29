// A dependency list comes inside a stranger's bundle: it either reads as names that stay inside
// their folders or is refused with a reason.
#include <cstdint>
#include <span>
#include <string>

#include "assets/DependciesInfo.h"
#include "engine/resources/Bundle.h"
#include "engine/resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto info = DependciesInfo::Read(std::span(data, size), error);
    if (!info) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (info->depCount != info->CountListed()) __builtin_trap();
    for (const auto* list : {&info->allSpriteDeps, &info->allMeshDeps, &info->allAniClipDeps})
        for (const auto& name : *list)
            if (!engine::IsSafeBundleName(name)) __builtin_trap();
    for (const auto& mat : info->allMatDepInfos) {
        if (!engine::Resources::IsSafePath(mat.material)) __builtin_trap();
        for (const auto& tex : mat.matTexInfos)
            if (!engine::IsSafeBundleName(tex.texName)) __builtin_trap();
    }
    return 0;
}
