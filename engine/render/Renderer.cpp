/*
 * Keeps a renderer's material slots and tracks which are shared with other objects and which are
 * this object's own. Two parallel lists carry this, the materials and an ownership flag for each
 * slot, so they must stay the same length. The non-const accessors copy a shared material once and
 * set its flag, while the setters for shared materials clear it. Enabling and disabling the
 * component puts it on and takes it off the list that cameras read.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

void Renderer::OnEnable() {
    RendererRegistry::Add(this);
}

void Renderer::OnDisable() {
    RendererRegistry::Remove(this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

// An empty or null first slot is given a default material first, so the result is never null. Once
// the flag is set, later calls return the same copy instead of making another.
std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_[0]) SetSharedMaterial(std::make_shared<Material>());
    if (!owned_[0]) {
        auto copy = std::make_shared<Material>(*materials_[0]);
        copy->name += " (Instance)";
        materials_[0] = std::move(copy);
    }
    owned_[0] = true;
    return materials_[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Must follow the call above, which creates slot 0 if needed and clears its flag.
    owned_[0] = true;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i] && materials_[i]) {
            auto copy = std::make_shared<Material>(*materials_[i]);
            copy->name += " (Instance)";
            materials_[i] = std::move(copy);
            owned_[i] = true;
        }
    return materials_;
}

const Material& Renderer::DrawMaterial(const Material& fallback) const {
    return !materials_.empty() && materials_[0] ? *materials_[0] : fallback;
}

void Renderer::LoadMaterialFields(Fields& fields, bool colorIsMaterial) {
    fields("sortingOrder", sortingOrder);
    std::string path;
    fields("material", path);
    std::vector<std::string> paths;
    fields("materials", paths);
    // The single path goes in front and becomes slot 0: "a" with the list "b", "c" is loaded in
    // the order a, b, c.
    if (!path.empty()) paths.insert(paths.begin(), path);
    if (!paths.empty()) {
        std::vector<std::shared_ptr<Material>> loaded;
        for (const auto& p : paths)
            if (auto m = Material::Load(p)) loaded.push_back(m);
        SetSharedMaterials(std::move(loaded));
    }
    std::string shader;
    Color color = Color::white(), emission = Color::clear();
    std::string texture;
    bool hasColor = colorIsMaterial && fields.Has("color");
    bool inlineMaterial = fields.Has("shader") || hasColor || fields.Has("emission") || fields.Has("texture");
    fields("shader", shader);
    if (colorIsMaterial) fields("color", color);
    fields("emission", emission);
    fields("texture", texture);
    // Without inline keys the loaded material stays shared, so no copy is made.
    if (!inlineMaterial) return;
    // An inline material is this object's own, built on the loaded one when there is one.
    auto m = sharedMaterial() ? std::make_shared<Material>(*sharedMaterial()) : std::make_shared<Material>();
    if (!shader.empty()) m->SetShader(shader);
    if (hasColor) m->SetColor(color);
    if (fields.Has("emission")) m->SetColor("_EmissionColor", emission);
    if (!texture.empty()) m->SetMainTexture(Texture2D::Load(texture));
    SetMaterial(std::move(m));
}

}  // namespace engine
