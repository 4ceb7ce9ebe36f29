#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/render/Material.h"

namespace engine {
namespace {

bool SameKey(const DrawBatch& b, const Mesh* mesh, const ShaderInfo& shader, const Texture* texture) {
    return b.mesh.get() == mesh && b.shader == shader && b.texture.get() == texture;
}

}  // namespace

size_t DrawList::instanceCount() const {
    size_t n = 0;
    for (const auto& b : batches) n += b.instances.size();
    return n;
}

size_t DrawList::triangleCount() const {
    size_t n = 0;
    for (const auto& b : batches) n += b.instances.size() * (b.mesh->triangles().size() / 3);
    return n;
}

void DrawCollector::Add(Item item) {
    if (!item.mesh || !item.material || item.mesh->triangles().empty()) return;
    const Material& m = *item.material;
    std::shared_ptr<const Texture> texture = item.texture ? item.texture : m.mainTexture();
    if (!texture) texture = Texture2D::white();
    Color tint = m.tint();
    InstanceData instance{item.model,
                          {tint.r * item.color.r, tint.g * item.color.g, tint.b * item.color.b, tint.a * item.color.a},
                          m.GetColor("_EmissionColor", Color::clear()),
                          Mathf::Clamp01(m.GetFloat("_Glossiness"))};
    const ShaderInfo& shader = m.shaderInfo();
    if (!shader.transparent()) {
        // Few distinct keys: a linear search beats hashing here.
        for (auto& b : opaque_)
            if (SameKey(b, item.mesh.get(), shader, texture.get())) {
                b.instances.push_back(instance);
                return;
            }
        opaque_.push_back({item.mesh, shader, texture, {instance}});
        return;
    }
    Vector3 position = item.sortPoint.value_or(Vector3{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)});
    float depth = Vector3::Dot(position - cameraPosition_, cameraForward_);
    transparent_.push_back({{item.mesh, shader, texture, {instance}}, item.sortingOrder, depth});
}

std::vector<DrawBatch> DrawCollector::Finish() {
    std::vector<DrawBatch> out = std::move(opaque_);
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
    size_t firstTransparent = out.size();
    for (auto& t : transparent_) {
        // Neighbours in the drawing order with the same key still share one call.
        if (out.size() > firstTransparent &&
            SameKey(out.back(), t.batch.mesh.get(), t.batch.shader, t.batch.texture.get()))
            out.back().instances.push_back(t.batch.instances[0]);
        else out.push_back(std::move(t.batch));
    }
    opaque_.clear();
    transparent_.clear();
    return out;
}

}  // namespace engine
