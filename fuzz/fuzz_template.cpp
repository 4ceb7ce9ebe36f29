// Templates and scene files are read from disk: a damaged one must build nothing or something, never
// crash, and leave no half-built objects behind.
#include <cstdint>
#include <string>

#include "boot/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        engine::Log::SetConsoleEnabled(false);
        RegisterAllComponents();
        return true;
    }();
    (void)registered;
    auto json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    engine::GameObject* object = engine::InstantiateJson(*json, "fuzz");
    if (!object && engine::World::ObjectCount() != 0) __builtin_trap();
    engine::Engine::RunFrames(2);
    engine::Engine::Shutdown();
    return 0;
}
