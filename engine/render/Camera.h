#pragma once
// A view of the scene: perspective for the field, orthographic for flat things such as the text
// camera that draws number labels into a render texture. Screen points are pixels from the
// bottom-left corner of the target, with z the distance in front of the camera in world units.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

class RenderTexture;

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;       // lower draws first
    int cullingMask = -1;  // bit per layer
    // Drawn each frame while something besides this camera holds it (a material, a reader).
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    // Enabled cameras in drawing order (by depth).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    // Objects on this layer belong to the interface, which draws them itself (a 3D object hosted
    // by a graph); cameras leave them out.
    static constexpr int kInterfaceLayer = 30;
    bool Sees(int layer) const { return layer != kInterfaceLayer && ((cullingMask >> (layer & 31)) & 1); }

    // Draws the scene from this camera now, into its target texture (or the screen).
    void Render();

    void OnEnable() override;
    void OnDisable() override;
    // "fieldOfView", "nearClipPlane", "farClipPlane", "orthographic", "orthographicSize",
    // "clearFlags" ("SolidColor", "Depth", "Nothing", "Skybox"), "backgroundColor", "depth",
    // "cullingMask", "targetTexture": [width, height].
    void LoadFields(Fields& fields) override;
};

}  // namespace engine
