#pragma once
// A ribbon through a list of points: the aiming line.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    LineRenderer();
    bool useWorldSpace = true;  // false: the points are in the object's local space
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }

    void Collect(DrawCollector& out, const Camera& camera) override;
    // "positions", "useWorldSpace", "startWidth", "endWidth", "startColor", "endColor", Renderer fields.
    void LoadFields(Fields& fields) override;

private:
    std::vector<Vector3> positions_;
    std::shared_ptr<Mesh> strip_ = std::make_shared<Mesh>();
};

}  // namespace engine
