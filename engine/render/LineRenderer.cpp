/*
 * Turns a list of points into a camera-facing ribbon at draw time. Collect places the points in
 * world space, blends width and colour along them, has BuildStrip fill the renderer's own mesh,
 * and hands that mesh to the collector.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Strip.h"

namespace engine {
namespace {

std::shared_ptr<Material> LineMaterial() {
    static auto material = std::make_shared<Material>("Sprites/Default");
    return material;
}

}  // namespace

LineRenderer::LineRenderer() {
    SetSharedMaterial(LineMaterial());
}

// Growing keeps the existing points and adds new ones; a negative count empties the line.
void LineRenderer::SetPositionCount(int count) {
    positions_.resize(std::max(count, 0));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[index] : Vector3::zero();
}

void LineRenderer::Collect(DrawCollector& out, const Camera& camera) {
    // One point makes no ribbon, and would divide by zero below.
    if (positions_.size() < 2) return;
    std::vector<StripPoint> points;
    const Transform* t = transform();
    for (size_t i = 0; i < positions_.size(); ++i) {
        // The blend runs by index, not by distance: with 5 points the second gets 0.25 wherever it
        // lies.
        float f = static_cast<float>(i) / (positions_.size() - 1);
        Vector3 p = useWorldSpace ? positions_[i] : t->TransformPoint(positions_[i]);
        points.push_back({p, Mathf::Lerp(startWidth, endWidth, f), Color::Lerp(startColor, endColor, f)});
    }
    BuildStrip(*strip_, points, camera.transform()->position());
    // The points are already in world space, hence the identity matrix.
    out.Add({strip_, &DrawMaterial(*LineMaterial()), nullptr, Matrix4x4::identity(), Color::white(), sortingOrder,
             transform()->position(), nullptr});
}

void LineRenderer::LoadFields(Fields& fields) {
    LoadMaterialFields(fields, false);
    fields("positions", positions_);
    fields("useWorldSpace", useWorldSpace);
    fields("startWidth", startWidth);
    fields("endWidth", endWidth);
    fields("startColor", startColor);
    fields("endColor", endColor);
}

}  // namespace engine
