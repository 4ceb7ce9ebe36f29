/*
 * Maps points between world, viewport and screen for a camera, and keeps the list of enabled
 * cameras. A world point passes through the view matrix and the projection to a viewport position
 * from 0 to 1 across the picture, which is then scaled to pixels; the way back inverts the same
 * two matrices. Size and aspect come from the target texture if there is one, otherwise from the
 * screen. The list holds plain pointers, so a camera has to be disabled before it is destroyed.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

// The list is in order of enabling, so with several tagged cameras the one enabled first wins.
Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject()->tag == "MainCamera") return c;
    return Enabled().empty() ? nullptr : Enabled().front();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Enabled();
    // Sorts a copy, leaving the order main() relies on alone. Being stable, it keeps cameras of
    // equal depth in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}
float Camera::aspect() const {
    // A height of zero counts as 1, which avoids a division by zero.
    return static_cast<float>(pixelWidth()) / std::max(pixelHeight(), 1);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Camera space looks down -z (GL's habit) while the camera's forward is +z in the world.
    const Transform* t = transform();
    return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // With orthographicSize 5 and an aspect of 1.6, the view reaches 5 units up and down and 8
        // to each side.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    // Normalised coordinates of -1 to 1 become 0 to 1, so the centre, 0, lands at 0.5. Visible
    // points have negative z in camera space, and the sign is turned to give a positive distance
    // in front.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // A point on the near plane through the pixel, then along the view ray to distance z.
    Matrix4x4 toWorld = (projectionMatrix() * worldToCameraMatrix()).inverse();
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    Vector3 nearPoint = toWorld.MultiplyPoint({nx, ny, -1});
    Vector3 farPoint = toWorld.MultiplyPoint({nx, ny, 1});
    Vector3 forward = transform()->forward();
    // Distances are measured along the camera's forward, not along the slanted ray, to match the z
    // that WorldToViewportPoint gives.
    float dn = Vector3::Dot(nearPoint - transform()->position(), forward);
    float df = Vector3::Dot(farPoint - transform()->position(), forward);
    // With both points at the same distance there is no ray to follow, and the division below
    // would blow up.
    if (std::fabs(df - dn) < 1e-9f) return nearPoint;
    // Distance grows evenly along the ray, so one fraction serves both projections. With planes at
    // 0.3 and 1000, z = 0.3 gives 0, the near point; unclamped, a z outside the planes still
    // works.
    return Vector3::LerpUnclamped(nearPoint, farPoint, (viewport.z - dn) / (df - dn));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(
        {screen.x / std::max(pixelWidth(), 1), screen.y / std::max(pixelHeight(), 1), screen.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // Two points under the same pixel, one unit of depth apart, give the direction. Away from the
    // centre of a perspective view they lie more than one unit apart, hence the normalising.
    Vector3 a = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vector3 b = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {a, (b - a).normalized()};
}

void Camera::Render() {
    Engine::System<RenderSystem>().RenderCamera(*this);
}

void Camera::LoadFields(Fields& fields) {
    fields("fieldOfView", fieldOfView);
    fields("nearClipPlane", nearClipPlane);
    fields("farClipPlane", farClipPlane);
    fields("orthographic", orthographic);
    fields("orthographicSize", orthographicSize);
    fields("backgroundColor", backgroundColor);
    fields("depth", depth);
    fields("cullingMask", cullingMask);
    std::string clear;
    fields("clearFlags", clear);
    if (clear == "SolidColor") clearFlags = CameraClearFlags::SolidColor;
    else if (clear == "Depth") clearFlags = CameraClearFlags::Depth;
    else if (clear == "Nothing") clearFlags = CameraClearFlags::Nothing;
    else if (clear == "Skybox") clearFlags = CameraClearFlags::Skybox;
    else if (!clear.empty()) Log::Error("Camera: unknown clearFlags '" + clear + "'");
    std::vector<int> size;
    fields("targetTexture", size);
    // The size is checked before the texture is made, so a bad entry is logged and leaves any
    // present target as it was.
    if (size.size() == 2 && size[0] > 0 && size[1] > 0 && size[0] <= 8192 && size[1] <= 8192)
        targetTexture = std::make_shared<RenderTexture>(size[0], size[1]);
    else if (!size.empty()) Log::Error("Camera: targetTexture must be [width, height] of 1 to 8192 pixels");
}

}  // namespace engine
