#pragma once
// A ribbon left behind a moving object, fading over `time` seconds.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    TrailRenderer();
    float time = 0.5f;  // how long a point stays
    float minVertexDistance = 0.1f;
    float startWidth = 0.3f, endWidth = 0;  // at the object, at the tail
    Color startColor = Color::white(), endColor = Color(1, 1, 1, 0);
    bool emitting = true;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }

    void LateUpdate() override;
    void Collect(DrawCollector& out, const Camera& camera) override;
    // "time", "minVertexDistance", "startWidth", "endWidth", "startColor", "endColor", "emitting",
    // and the Renderer fields.
    void LoadFields(Fields& fields) override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> points_;  // oldest first
    std::shared_ptr<Mesh> strip_ = std::make_shared<Mesh>();
};

}  // namespace engine
