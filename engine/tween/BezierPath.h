#pragma once
// Cubic Bezier curves, alone or chained into a path.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The point at t in [0, 1] on the cubic curve from p0 to p3 with control points p1 and p2.
Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
// The point at t on the quadratic curve from p0 to p2 with control point p1.
Vector3 QuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t);

// Segments joined end to start: points are start, control, control, end, control, control, end...
// (3n + 1 points for n segments). Each segment takes an equal share of t.
class BezierPath {
public:
    BezierPath() = default;
    // Extra points that do not complete a segment are ignored.
    explicit BezierPath(std::vector<Vector3> points);

    int segmentCount() const { return static_cast<int>((points_.size() - 1) / 3); }
    bool empty() const { return points_.size() < 4; }
    // The point at t in [0, 1] along the whole path; the start for an empty path's single point.
    Vector3 point(float t) const;

private:
    std::vector<Vector3> points_;
};

}  // namespace engine
