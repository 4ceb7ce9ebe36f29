#pragma once
// The base of everything that draws: its materials and what it adds to a camera's batches.
//   sharedMaterial() is the material as assigned, shared with every object that uses it;
//   material() gives this object its own copy on first access, so changing it changes only this one.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class DrawCollector;

class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    std::shared_ptr<Material> material();
    // Makes `material` this object's own (no copy is made later).
    void SetMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Every material as this object's own copy.
    const std::vector<std::shared_ptr<Material>>& materials();

    int sortingOrder = 0;

    // Adds this renderer's drawing for `camera`. Called only when it is active and enabled.
    virtual void Collect(DrawCollector& out, const Camera& camera) = 0;
    // What Collect adds, or, while there is nothing to draw yet (no particle alive), one piece of what
    // there will be: for getting its look ready ahead (RenderSystem::WarmUp).
    virtual void CollectLook(DrawCollector& out, const Camera& camera) { Collect(out, camera); }

    // Enabled renderers are listed for the cameras; subclasses that override these call them.
    void OnEnable() override;
    void OnDisable() override;

    // "material": a material path; "materials": a list of them; or an inline material with "shader",
    // "color", "emission" and "texture". Also "sortingOrder".
    void LoadFields(Fields& fields) override { LoadMaterialFields(fields, true); }

protected:
    // Renderers with a colour of their own ("color" of a sprite, a line) read it themselves.
    void LoadMaterialFields(Fields& fields, bool colorIsMaterial);
    // The material to draw with: the first one, or `fallback` when there is none.
    const Material& DrawMaterial(const Material& fallback) const;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
};

}  // namespace engine
