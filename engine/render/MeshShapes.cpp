/*
 * Generates the built-in shapes as indexed triangles. Each generator fills a Builder with
 * vertices, joins them by Grid or by single triangles, and calls Build to get the Mesh; composite
 * shapes first make simpler meshes, move them, and Append them into one Builder. Curved shapes
 * repeat the first vertex of a closed loop at its end, so that the texture coordinate can run to 1
 * there instead of jumping back to 0. SphereGap measures a finished sphere rather than building
 * one.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace engine::MeshShapes {
namespace {

// The four vertex arrays grow together in Add, so one index is valid in each of them. Build moves
// the arrays out, so a Builder makes one mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<uint32_t> t;
    uint32_t Add(Vector3 p, Vector3 normal, Vector2 tex, Color color = Color::white()) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        c.push_back(color);
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t d) { t.insert(t.end(), {a, b, d}); }
    // Indices are shifted by the vertices already present: after 10 vertices, index 3 of the added
    // mesh becomes 13. The added mesh needs a normal and a uv for each vertex; colours may be
    // absent.
    void Append(const Mesh& m) {
        uint32_t base = static_cast<uint32_t>(v.size());
        for (size_t i = 0; i < m.vertexCount(); ++i)
            Add(m.vertices()[i], m.normals()[i], m.uv()[i], m.colors().empty() ? Color::white() : m.colors()[i]);
        for (uint32_t i : m.triangles()) t.push_back(base + i);
    }
    // A grid of (rows + 1) x (cols + 1) vertices made into quads.
    void Grid(int rows, int cols, uint32_t first) {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                // a and b are neighbours in one row, d and e lie below them in the next. With cols
                // 2, first 0, r 1 and k 0 they are 3, 4, 6 and 7, giving triangles 3, 6, 4 and 4,
                // 6, 7.
                uint32_t a = first + r * (cols + 1) + k, b = a + 1, d = a + cols + 1, e = d + 1;
                Tri(a, d, b);
                Tri(b, d, e);
            }
    }
    Mesh Build() {
        Mesh m;
        // Vertices go in before triangles, since SetTriangles drops indices past the vertex count.
        m.SetVertices(std::move(v));
        m.SetNormals(std::move(n));
        m.SetUVs(std::move(uv));
        m.SetColors(std::move(c));
        m.SetTriangles(std::move(t));
        return m;
    }
};

// Rotates about the origin, then shifts. Normals only turn: an offset does not change a direction.
Mesh Transformed(Mesh m, Quaternion q, Vector3 offset) {
    std::vector<Vector3> v = m.vertices(), n = m.normals();
    for (auto& p : v) p = q * p + offset;
    for (auto& d : n) d = q * d;
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    return m;
}

}  // namespace

Mesh Sphere(int rings, int segments) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float lat = Mathf::PI * r / rings;  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * Mathf::PI * s / segments;
            // A unit direction, so it serves as the normal, and half of it is the point on the
            // sphere of diameter 1.
            Vector3 d{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
            b.Add(d * 0.5f, d, {static_cast<float>(s) / segments, 1 - static_cast<float>(r) / rings});
        }
    }
    b.Grid(rings, segments, 0);
    // Next to the poles, where a ring's vertices all sit on one point, half the quads are lines.
    auto same = [&](uint32_t i, uint32_t j) { return (b.v[i] - b.v[j]).sqrMagnitude() < 1e-12f; };
    std::vector<uint32_t> kept;
    for (size_t k = 0; k < b.t.size(); k += 3) {
        const uint32_t p = b.t[k], q = b.t[k + 1], r = b.t[k + 2];
        if (!same(p, q) && !same(q, r) && !same(r, p)) kept.insert(kept.end(), {p, q, r});
    }
    b.t = std::move(kept);
    return b.Build();
}

// Needs at least two rings, since counts are worked out only for the rings between the poles. With
// 16 rings and 24 segments, the equator gets 24 and the ring next to a pole 24 * sqrt(0.195) =
// 10.6, rounded up to 11. The floor of 3 keeps a ring from collapsing to a line.
Mesh ThinSphere(int rings, int segments) {
    Builder b;
    // A ring's segments bulge out by about its radius times (pi / count)^2 / 2: a ring of radius
    // sin(lat) keeps the equator's bulge with segments * sqrt(sin(lat)) of them.
    std::vector<uint32_t> first(rings + 1);
    std::vector<int> count(rings + 1);
    for (int r = 1; r < rings; ++r)
        count[r] = std::max(3, static_cast<int>(std::ceil(segments * std::sqrt(std::sin(Mathf::PI * r / rings)))));
    // A pole takes its neighbour's count, so each triangle of the fan around it has a pole vertex
    // with its own texture coordinate.
    count[0] = count[1];
    count[rings] = count[rings - 1];
    for (int r = 0; r <= rings; ++r) {
        const float lat = Mathf::PI * r / rings;
        first[r] = static_cast<uint32_t>(b.v.size());
        // A pole has one vertex per segment of its neighbour ring, at the middle of its span.
        const bool pole = r == 0 || r == rings;
        for (int s = 0; s < count[r] + (pole ? 0 : 1); ++s) {
            const float u = (s + (pole ? 0.5f : 0.0f)) / count[r];
            const float lon = 2 * Mathf::PI * u;
            const Vector3 d{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
            b.Add(d * 0.5f, d, {u, 1 - static_cast<float>(r) / rings});
        }
    }
    for (int s = 0; s < count[0]; ++s) b.Tri(first[0] + s, first[1] + s, first[1] + s + 1);
    for (int s = 0; s < count[rings]; ++s) b.Tri(first[rings - 1] + s, first[rings] + s, first[rings - 1] + s + 1);
    for (int r = 1; r + 1 < rings; ++r) {
        // Walk both rings at once, stepping on the one whose next vertex comes first.
        const int na = count[r], nc = count[r + 1];
        for (int i = 0, j = 0; i < na || j < nc;) {
            const uint32_t a = first[r] + i, c = first[r + 1] + j;
            // Compares (i + 1) / na with (j + 1) / nc by cross-multiplying, so integers decide
            // without rounding; ties step the upper ring. With 3 segments above and 4 below, the
            // steps go lower, upper, lower, upper, lower, upper, lower: 7 triangles, one per
            // segment of either ring. The j == nc and i < na tests let one ring finish after the
            // other has run out.
            if (j == nc || (i < na && (i + 1) * nc <= (j + 1) * na)) {
                b.Tri(a, c, a + 1);
                ++i;
            } else {
                b.Tri(a, c, c + 1);
                ++j;
            }
        }
    }
    return b.Build();
}

float SphereGap(const Mesh& sphere) {
    const auto& v = sphere.vertices();
    const auto& t = sphere.triangles();
    float gap = 0;
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        // n is perpendicular to the triangle's plane, so |a . n| / |n| is the plane's distance
        // from the origin. The sphere's radius is 0.5, so a plane at 0.49 leaves a gap of 0.01.
        const Vector3 a = v[t[k]], n = Vector3::Cross(v[t[k + 1]] - a, v[t[k + 2]] - a);
        const float length = n.magnitude();
        // A triangle without area has no plane, and its zero length would divide by zero.
        if (length <= 1e-9f) continue;
        gap = std::max(gap, 0.5f - std::fabs(Vector3::Dot(a, n)) / length);
    }
    return gap;
}

Mesh Box() {
    Builder b;
    const Vector3 normals[6] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                                Vector3::down(),  Vector3::forward(), Vector3::back()};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
        // u is chosen perpendicular to n, so w has unit length, and taking the product in this
        // order winds each face alike relative to its normal. Faces share no vertices (24 in all),
        // which keeps the edges sharp.
        Vector3 w = Vector3::Cross(n, u);
        uint32_t first = static_cast<uint32_t>(b.v.size());
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i)
                b.Add(n * 0.5f + u * (i - 0.5f) + w * (j - 0.5f), n, {static_cast<float>(i), static_cast<float>(j)});
        b.Grid(1, 1, first);
    }
    return b.Build();
}

Mesh Quad() {
    Builder b;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i)
            b.Add({i - 0.5f, j - 0.5f, 0}, Vector3::back(), {static_cast<float>(i), static_cast<float>(j)});
    b.Grid(1, 1, 0);
    return b.Build();
}

Mesh TracedSphere() {
    Builder b;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i)
            b.Add({i * 2.0f - 1, j * 2.0f - 1, 0}, Vector3::back(), {static_cast<float>(i), static_cast<float>(j)});
    b.Grid(1, 1, 0);
    return b.Build();
}

Mesh Cylinder(int segments) {
    Builder b;
    for (int j = 0; j <= 1; ++j)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::PI * s / segments;
            Vector3 d{std::cos(a), 0, std::sin(a)};
            b.Add(d * 0.5f + Vector3(0, j * 2.0f - 1, 0), d, {static_cast<float>(s) / segments, static_cast<float>(j)});
        }
    b.Grid(1, segments, 0);
    for (int cap = 0; cap <= 1; ++cap) {
        Vector3 n = cap ? Vector3::up() : Vector3::down();
        // The caps lie at y = -1 and 1, so the cap's normal is also its centre point. Caps have
        // vertices apart from the side's because their normals differ.
        uint32_t centre = b.Add(n, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(b.v.size());
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::PI * s / segments;
            b.Add({std::cos(a) * 0.5f, n.y, std::sin(a) * 0.5f}, n,
                  {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        }
        for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
    }
    return b.Build();
}

Mesh Torus(float radius, float tube, float arcDegrees, int segments, int sides) {
    Builder b;
    float arc = arcDegrees * Mathf::Deg2Rad;
    for (int s = 0; s <= segments; ++s) {
        // Rows follow the arc and columns go round the tube. At 360 degrees the last row falls on
        // the first; a shorter arc leaves both ends open.
        float a = arc * s / segments;
        Vector3 ring{std::cos(a), 0, std::sin(a)};
        for (int k = 0; k <= sides; ++k) {
            float phi = 2 * Mathf::PI * k / sides;
            Vector3 n = ring * std::cos(phi) + Vector3::up() * std::sin(phi);
            b.Add(ring * radius + n * tube, n, {static_cast<float>(s) / segments, static_cast<float>(k) / sides});
        }
    }
    b.Grid(segments, sides, 0);
    return b.Build();
}

Mesh Magnet() {
    // A half ring standing in the XY plane with two straight legs.
    Builder b;
    // The half torus lies flat with z >= 0; the turn stands it up as an arch, and the offset puts
    // its ends at x = -0.3 and 0.3, y = 0.1.
    b.Append(Transformed(Torus(0.3f, 0.12f, 180, 24, 12), Quaternion::Euler(-90, 0, 0), {0, 0.1f, 0}));
    for (float side : {-0.3f, 0.3f}) {
        Mesh leg = Cylinder(12);
        std::vector<Vector3> v = leg.vertices();
        // The cylinder's radius 0.5 shrinks to 0.12, the arch's tube radius, and its height of -1
        // to 1 becomes -0.3 to 0.1, so the top meets the arch. The normals stay right: the sides
        // have no y part, and the caps have only y.
        for (auto& p : v) p = Vector3(p.x * 0.24f + side, p.y * 0.2f - 0.1f, p.z * 0.24f);
        leg.SetVertices(std::move(v));
        b.Append(leg);
    }
    return b.Build();
}

Mesh Chain() {
    Builder b;
    b.Append(Transformed(Torus(0.5f, 0.06f, 360, 32, 8), Quaternion::Euler(90, 0, 30), {}));
    b.Append(Transformed(Torus(0.5f, 0.06f, 360, 32, 8), Quaternion::Euler(90, 0, -30), {}));
    return b.Build();
}

Mesh ColorBall() {
    Mesh m = Sphere(16, 24);
    const Color bands[6] = {{1, 0.25f, 0.25f},  {1, 0.6f, 0.1f},   {1, 0.95f, 0.2f},
                            {0.3f, 0.9f, 0.3f}, {0.25f, 0.55f, 1}, {0.7f, 0.35f, 1}};
    std::vector<Color> colors;
    // uv.x runs round the sphere, so the bands go from pole to pole. 0.5 picks band 3; at the seam
    // 1 gives 6, which the remainder wraps to band 0, the same as at 0.
    for (const auto& uv : m.uv()) colors.push_back(bands[static_cast<int>(uv.x * 6) % 6]);
    m.SetColors(std::move(colors));
    return m;
}

}  // namespace engine::MeshShapes
