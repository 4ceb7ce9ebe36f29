/*
 * Stores a shader name with three separate maps of colours, numbers and textures, and builds
 * materials from JSON. Load goes through the resource cache, then reads and parses the text and
 * lets FromJson sort each value into a map by its JSON type.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

Material::Material(std::string shader) {
    SetShader(std::move(shader));
}

// The name and its description change together, since tint() looks up its property through the
// description. Properties already set are kept, so FromJson may meet the "shader" key before or
// after the others.
void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    info_ = DescribeShader(shader_);
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.contains(property) || floats_.contains(property) || textures_.contains(property);
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

// Null removes the entry rather than storing it, so HasProperty does not report a texture that is
// not there.
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    if (texture) textures_[property] = std::move(texture);
    else textures_.erase(property);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

// Does not return null: bad input costs only the value concerned, or leaves the default material
// when the whole is not an object.
std::shared_ptr<Material> Material::FromJson(const Json& json, const std::string& where) {
    auto material = std::make_shared<Material>();
    material->name = where;
    if (!json.is_object()) {
        Log::Error("Material: '" + where + "' is not a JSON object; using a plain Standard material");
        return material;
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "shader") {
            if (value.is_string()) material->SetShader(value.get<std::string>());
            else Log::Error("Material: '" + where + "': shader must be a name");
        } else if (value.is_number()) {
            material->SetFloat(key, value.get<float>());
        } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
            Color c;
            bool numbers = true;
            for (const auto& v : value) numbers = numbers && v.is_number();
            if (!numbers) {
                Log::Error("Material: '" + where + "': " + key + " must list numbers");
                continue;
            }
            c.r = value[0].get<float>();
            c.g = value[1].get<float>();
            c.b = value[2].get<float>();
            // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1.
            c.a = value.size() == 4 ? value[3].get<float>() : 1.0f;
            material->SetColor(key, c);
        } else if (value.is_string()) {
            std::string text = value.get<std::string>();
            Color c;
            // Text is tried as a colour first and taken as a texture path only when that fails, so
            // "#FF0000" never reaches the texture loader.
            if (Color::TryParseHtml(text.c_str(), c)) material->SetColor(key, c);
            else if (auto texture = Texture2D::Load(text)) material->SetTexture(key, texture);
        } else {
            Log::Error("Material: '" + where + "': cannot read the value of " + key);
        }
    }
    return material;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
    std::string key = "Material:" + std::string(path);
    // The "Material:" prefix keeps this entry apart from other assets cached under the same path.
    if (auto cached = Resources::Cached<Material>(key)) return cached;
    auto asset = Resources::LoadText(path);
    if (!asset) {
        Log::Error("Material: no material at '" + std::string(path) + "'");
        return nullptr;
    }
    std::string error;
    auto json = ParseJson(asset->text(), &error);
    if (!json) {
        Log::Error("Material: '" + std::string(path) + "' does not parse: " + error);
        return nullptr;
    }
    auto material = FromJson(*json, std::string(path));
    // Only a material that was read and parsed gets here; after a failure the next Load tries the
    // file again.
    Resources::Store(key, material);
    return material;
}

}  // namespace engine
