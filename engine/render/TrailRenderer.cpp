/*
 * Records where a moving object has been and draws those places as a ribbon. LateUpdate() drops
 * expired points and adds new ones; Collect() turns the remaining points into a strip mesh for the
 * given camera and hands it to the draw list. Width and colour follow from each point's age, so
 * nothing but position and birth time is stored.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Strip.h"

namespace engine {
namespace {

constexpr float kUnseenLength = 1e-3f;

std::shared_ptr<Material> TrailMaterial() {
    static auto material = std::make_shared<Material>("Particles/Alpha Blended");
    return material;
}

}  // namespace

TrailRenderer::TrailRenderer() {
    SetSharedMaterial(TrailMaterial());
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    // Runs before the emitting check, so a trail that stopped emitting still dies away.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
    if (!emitting) return;
    Vector3 here = transform()->position();
    // Distance is measured from the last stored point, not the last frame: with 0.1 and steps of
    // 0.04, every third step stores one.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::Collect(DrawCollector& out, const Camera& camera) {
    // A zero time would also divide by zero in the age fraction below.
    if (points_.empty() || time <= 0) return;
    // An object at rest leaves a trail far shorter than a pixel, which shows nothing.
    const Vector3 here = transform()->position();
    if (std::all_of(points_.begin(), points_.end(),
                    [&](const Point& p) { return (p.position - here).sqrMagnitude() < kUnseenLength * kUnseenLength; }))
        return;
    float now = Time::time();
    std::vector<StripPoint> strip;
    auto add = [&](Vector3 p, float age) {
        // With time 0.5, an age of 0.125 gives 0.25, so widths 0.3 to 0 yield 0.225.
        float f = Mathf::Clamp01(age / time);  // 0 at the object, 1 at the tail
        strip.push_back({p, Mathf::Lerp(startWidth, endWidth, f), Color::Lerp(startColor, endColor, f)});
    };
    for (const Point& p : points_) add(p.position, now - p.born);
    // Joins the ribbon to the object between stored points; it goes last because points run oldest
    // first.
    if (emitting) add(here, 0);
    BuildStrip(*strip_, strip, camera.transform()->position());
    // The strip is already in world space, hence the identity matrix.
    out.Add({strip_, &DrawMaterial(*TrailMaterial()), nullptr, Matrix4x4::identity(), Color::white(), sortingOrder,
             transform()->position(), nullptr});
}

void TrailRenderer::LoadFields(Fields& fields) {
    LoadMaterialFields(fields, false);
    fields("time", time);
    fields("minVertexDistance", minVertexDistance);
    fields("startWidth", startWidth);
    fields("endWidth", endWidth);
    fields("startColor", startColor);
    fields("endColor", endColor);
    fields("emitting", emitting);
}

}  // namespace engine
