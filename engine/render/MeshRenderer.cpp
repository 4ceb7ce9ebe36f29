/*
 * Gives an object a mesh, shared or its own, and turns it into draw entries. The renderer finds
 * the MeshFilter through GetComponent, and Collect reads the mesh, the offsets and the deformable
 * flag from it for each entry. The filter's owned_ flag decides whether mesh() must copy before
 * handing the mesh out for editing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/FrameWorker.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owned_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // With no mesh yet, an empty one is made. A shared one is copied once; SetSharedMesh clears
    // owned_, so the next access copies again.
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    else if (!owned_) mesh_ = std::make_shared<Mesh>(*mesh_);
    owned_ = true;
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owned_ = true;
}

const std::shared_ptr<const MeshDeformation>& MeshFilter::deformation() const {
    FrameWorker::Finish();
    return deformation_;
}

void MeshFilter::LoadFields(Fields& fields) {
    std::string shape;
    fields("mesh", shape);
    // An empty or unknown name leaves the current mesh in place.
    if (!shape.empty())
        if (auto m = Mesh::Primitive(shape)) SetSharedMesh(m);
}

void MeshRenderer::Collect(DrawCollector& out, const Camera&) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    // Static because the draw entry holds its address, which must outlive this call.
    static const Material fallback;
    const Transform* t = transform();
    const Matrix4x4 model = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale());
    // The mesh has one part: every material draws all of it, in order (a body, then a decal on it,
    // which the collector draws in the body's pass where it can).
    if (sharedMaterials().empty()) {
        out.Add({filter->sharedMesh(), &fallback, nullptr, model, Color::white(), sortingOrder, std::nullopt,
                 filter->deformation(), nullptr, filter->deformable()});
        return;
    }
    const auto& materials = sharedMaterials();
    for (size_t i = 0; i < materials.size(); ++i) {
        const Material* body = materials[i].get();
        if (!body) continue;
        const Material* decal = nullptr;
        // The decal is consumed with its body by ++i: body, decal, body gives two entries. A decal
        // with no body just before it is added as an entry of its own.
        if (!body->shaderInfo().decal && i + 1 < materials.size() && materials[i + 1] &&
            materials[i + 1]->shaderInfo().decal)
            decal = materials[++i].get();
        out.Add({filter->sharedMesh(), body, nullptr, model, Color::white(), sortingOrder, std::nullopt,
                 filter->deformation(), decal, filter->deformable()});
    }
}

}  // namespace engine
