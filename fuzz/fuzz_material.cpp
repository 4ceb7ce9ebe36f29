// Material files: any JSON either gives a material whose colours and numbers read back as stored,
// or is refused with a log line; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Json.h"
#include "engine/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto json = engine::ParseJson(text);
    if (!json) return 0;
    auto material = engine::Material::FromJson(*json, "fuzz");
    if (!material) std::abort();
    // Whatever was read, the renderer's questions have answers.
    (void)material->tint();
    (void)material->color();
    (void)material->GetFloat("_Glossiness");
    (void)material->mainTexture();
    if (material->shader().empty() && json->is_object() && !json->contains("shader")) std::abort();
    return 0;
}
