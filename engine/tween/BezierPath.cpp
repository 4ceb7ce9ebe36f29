/*
 * Evaluates Bezier curves from their polynomial weights; a path picks the segment for t and hands
 * its four points to CubicBezier.
 */
#include "engine/tween/BezierPath.h"

#include <algorithm>
#include <utility>

namespace engine {

Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + p3 * (t * t * t);
}

Vector3 QuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}

BezierPath::BezierPath(std::vector<Vector3> points) : points_(std::move(points)) {
    // With 9 points, (9 - 1) % 3 = 2 are cut, leaving 7 for two segments.
    if (points_.size() >= 4) points_.resize(points_.size() - (points_.size() - 1) % 3);
}

Vector3 BezierPath::point(float t) const {
    if (empty()) return points_.empty() ? Vector3{} : points_.front();
    const int segments = segmentCount();
    const float scaled = Mathf::Clamp01(t) * segments;
    // With two segments, t = 0.75 scales to 1.5: segment 1, halfway. At t = 1 the cap keeps
    // segment 1 with a local t of 1, its end.
    const int segment = std::min(static_cast<int>(scaled), segments - 1);
    const Vector3* p = &points_[segment * 3];
    return CubicBezier(p[0], p[1], p[2], p[3], scaled - segment);
}

}  // namespace engine
