#pragma once
// A mesh on an object (MeshFilter) and its drawing with the object's materials (MeshRenderer).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This object's own copy of the mesh, made on first access: change its vertices freely.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

    // "mesh": a built-in shape name ("sphere", "box", "quad", "cylinder", "chain", "magnet", "colorball").
    void LoadFields(Fields& fields) override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

class MeshRenderer : public Renderer {
public:
    void Collect(DrawCollector& out, const Camera& camera) override;
};

}  // namespace engine
