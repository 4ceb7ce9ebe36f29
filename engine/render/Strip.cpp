/*
 * Widens a line of points into a camera-facing ribbon, with two vertices for each point and two
 * triangles for each gap.
 */
#include "engine/render/Strip.h"

namespace engine {

void BuildStrip(Mesh& mesh, const std::vector<StripPoint>& points, Vector3 cameraPosition) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<uint32_t> t;
    // Zero for a lone point skips the loop, where count - 1 would be a zero divisor.
    size_t count = points.size() < 2 ? 0 : points.size();
    for (size_t i = 0; i < count; ++i) {
        Vector3 p = points[i].position;
        // Inner points take the direction between both neighbours, which smooths the bend; end
        // points use their single segment.
        Vector3 along = points[std::min(i + 1, count - 1)].position - points[i > 0 ? i - 1 : 0].position;
        Vector3 toCamera = (cameraPosition - p).normalized();
        Vector3 side = Vector3::Cross(along, toCamera).normalized();
        // The cross product vanishes when the line runs straight at the camera or the neighbours
        // coincide, so world up replaces the direction.
        if (side.sqrMagnitude() < 0.5f) side = Vector3::Cross(toCamera, Vector3::up()).normalized();
        Vector3 half = side * (points[i].width * 0.5f);
        float u = static_cast<float>(i) / (count - 1);
        v.push_back(p - half);
        v.push_back(p + half);
        n.push_back(toCamera);
        n.push_back(toCamera);
        uv.push_back({u, 0});
        uv.push_back({u, 1});
        c.push_back(points[i].color);
        c.push_back(points[i].color);
        if (i > 0) {
            // For i = 1, a is 0 and the triangles are 0, 2, 1 and 1, 2, 3.
            uint32_t a = static_cast<uint32_t>(2 * i - 2);
            t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    mesh.Clear();
    mesh.SetVertices(std::move(v));
    mesh.SetNormals(std::move(n));
    mesh.SetUVs(std::move(uv));
    mesh.SetColors(std::move(c));
    mesh.SetTriangles(std::move(t));
}

}  // namespace engine
