#pragma once
// A mesh on an object (MeshFilter) and its drawing with the object's materials (MeshRenderer).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDeformation.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This object's own copy of the mesh, made on first access: change its vertices freely.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);
    // Offsets of the shared mesh's vertices for this object alone; null draws the mesh as it is.
    // Work handed off to the frame worker may be writing them: this waits for it.
    const std::shared_ptr<const MeshDeformation>& deformation() const;
    void SetDeformation(std::shared_ptr<const MeshDeformation> deformation) { deformation_ = std::move(deformation); }
    // Whether a deformer (the rubber wobble) may give the mesh offsets from one frame to the next.
    bool deformable() const { return deformable_; }
    void SetDeformable(bool deformable) { deformable_ = deformable; }

    // "mesh": a built-in shape name ("sphere", "box", "quad", "cylinder", "chain", "magnet", "colorball").
    void LoadFields(Fields& fields) override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<const MeshDeformation> deformation_;
    bool owned_ = false;
    bool deformable_ = false;
};

class MeshRenderer : public Renderer {
public:
    void Collect(DrawCollector& out, const Camera& camera) override;
};

}  // namespace engine
