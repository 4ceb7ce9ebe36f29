/*
 * Turns a shader name into drawing properties by testing it against patterns in order, the first
 * match deciding. Specific names must stand before general ones: "Unlit/Transparent" would come
 * out opaque if the "Unlit/" prefix were tried first.
 */
#include "engine/render/Shader.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

}  // namespace

ShaderInfo DescribeShader(std::string_view name) {
    ShaderInfo info;
    // Tested first so that "Legacy Shaders/Particles/Additive" blends additively instead of
    // matching the lit, opaque prefix below.
    if (Contains(name, "Particles")) {
        info.lit = false;
        info.tintProperty = "_TintColor";
        info.blend = Contains(name, "Additive") ? BlendMode::Additive : BlendMode::Alpha;
        return info;
    }
    if (name == "Unlit/Decal") {
        info.lit = false;
        info.blend = BlendMode::Alpha;
        info.decal = true;
        return info;
    }
    if (StartsWith(name, "Sprites/") || StartsWith(name, "UI/") || name == "Unlit/Transparent" || name == "Text" ||
        name == "GUI/Text Shader") {
        info.lit = false;
        info.blend = BlendMode::Alpha;
        return info;
    }
    if (StartsWith(name, "Unlit/")) {
        info.lit = false;
        return info;
    }
    // The search is case-sensitive: "Lit" matches "Toon/Lit" but not the end of "Unlit".
    if (name == "Standard" || StartsWith(name, "Legacy Shaders/") || StartsWith(name, "Mobile/") ||
        Contains(name, "Diffuse") || Contains(name, "Lit") || Contains(name, "Outline"))
        return info;
    static std::set<std::string, std::less<>> warned;
    // The insertion succeeds only for a new name, so repeated lookups log once.
    if (warned.insert(std::string(name)).second)
        Log::Warning("Shader: unknown shader '" + std::string(name) + "', drawing it as Standard");
    return info;
}

}  // namespace engine
