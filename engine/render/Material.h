#pragma once
// A shader name and its named properties: colours ("_Color", "_EmissionColor", "_OutlineColor",
// "_TintColor"), numbers and textures ("_MainTex"). Renderers share materials; a renderer's
// material() makes the object its own copy first.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UniqueId.h"

namespace engine {

class Material {
public:
    explicit Material(std::string shader = "Standard");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    uint64_t id() const { return id_.value(); }

    const std::string& shader() const { return shader_; }
    const ShaderInfo& shaderInfo() const { return info_; }
    void SetShader(std::string shader);

    bool HasProperty(std::string_view property) const;
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }
    // `fallback` when the material does not have the colour.
    Color GetColor(std::string_view property, Color fallback = Color::clear()) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    float GetFloat(std::string_view property, float fallback = 0) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;

    // "_Color" (white when unset) and "_MainTex".
    Color color() const { return GetColor("_Color", Color::white()); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    // The colour the shader tints with: its tint property, white when unset.
    Color tint() const { return GetColor(info_.tintProperty, Color::white()); }

    // {"shader": "Standard", "_Color": [r,g,b,a] or "#RRGGBB", "_Glossiness": 0.5, "_MainTex": "Textures/x"}
    // Unknown or mistyped values are logged and skipped.
    static std::shared_ptr<Material> FromJson(const Json& json, const std::string& where);
    // A material file under the content roots ("Materials/ball" reads Materials/ball.json), cached.
    static std::shared_ptr<Material> Load(std::string_view path);

private:
    UniqueId id_;
    std::string shader_;
    ShaderInfo info_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace engine
