#pragma once
// What a shader name means to the backends: lit or unlit, how it blends, which colour tints it.
// The names are the common ones of a general engine ("Standard", "Unlit/Color", "Sprites/Default",
// "Particles/Additive", ...); an unknown name draws as "Standard" after one log line.
// "Unlit/Decal" blends its texture once across the object's front as the camera sees it, upright,
// whatever the mesh's own mapping: a ball's number stays readable however the ball rolls.
#include <string>
#include <string_view>

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

struct ShaderInfo {
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    // The colour property that tints the shader: "_Color", or "_TintColor" for particle shaders.
    const char* tintProperty = "_Color";
    bool decal = false;
    bool transparent() const { return blend != BlendMode::Opaque; }
    bool operator==(const ShaderInfo& o) const { return lit == o.lit && blend == o.blend && decal == o.decal; }
};

ShaderInfo DescribeShader(std::string_view name);

}  // namespace engine
