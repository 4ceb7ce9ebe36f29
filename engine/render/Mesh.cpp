#include "engine/render/Mesh.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Changed();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    // An empty array passes all_of, so removing the colours also counts as all white and
    // hasColors() turns false.
    allWhite_ = std::all_of(colors_.begin(), colors_.end(), [](const Color& k) { return k == Color::white(); });
    Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> t) {
    // Integer division cuts a trailing partial triangle: 8 indices become 6, and the loop can read
    // three at a time.
    t.resize(t.size() / 3 * 3);
    size_t count = vertices_.size(), kept = 0;
    for (size_t i = 0; i < t.size(); i += 3)
        if (t[i] < count && t[i + 1] < count && t[i + 2] < count) {
            // Survivors slide forward in place. If the second of three triangles is bad, kept is
            // still 3 when i is 6, so the third lands at 3.
            std::copy(t.begin() + i, t.begin() + i + 3, t.begin() + kept);
            kept += 3;
        }
    if (kept != t.size())
        Log::Warning("Mesh '" + name + "': dropped " + std::to_string((t.size() - kept) / 3) +
                     " triangles whose indices pass the vertex count; set vertices before triangles");
    t.resize(kept);
    triangles_ = std::move(t);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    allWhite_ = true;
    triangles_.clear();
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large faces weigh more in a shared vertex's normal.
        Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) v = v.normalized();
    SetNormals(std::move(n));
}

Bounds Mesh::bounds() const {
    // The version starts at 0 and boundsVersion_ at ~0u, so the first call computes even on an
    // untouched mesh.
    if (boundsVersion_ == version_) return bounds_;
    boundsVersion_ = version_;
    if (vertices_.empty()) return bounds_ = {};
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    // Centre and half size: x from -1 to 3 gives centre 1 and extent 2.
    return bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    // Later calls return the same object, so an edit to it shows for each holder. "box" and "cube"
    // are cached as separate meshes.
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    Mesh mesh;
    if (name == "sphere") {
        mesh = MeshShapes::Sphere();
        mesh.closed = true;
        // Stand-ins drawn while their gap shows under half a pixel: the same gap with a third fewer
        // triangles at any size, then up to about 61 and 49 pixels across the sphere.
        std::vector<Coarser> levels;
        for (auto [rings, segments] : {std::pair{16, 24}, std::pair{14, 22}, std::pair{12, 20}}) {
            auto level = std::make_shared<Mesh>(MeshShapes::ThinSphere(rings, segments));
            level->name = "sphere";
            level->closed = true;
            levels.push_back({level, MeshShapes::SphereGap(*level)});
        }
        // Set after the sphere's geometry is complete; a later attribute setter would drop these
        // levels again.
        mesh.SetCoarser(std::move(levels));
        auto traced = std::make_shared<Mesh>(MeshShapes::TracedSphere());
        traced->name = "sphere";
        traced->tracesSphere = true;
        mesh.SetTraced(std::move(traced));
    } else if (name == "box" || name == "cube") mesh = MeshShapes::Box();
    else if (name == "quad") mesh = MeshShapes::Quad();
    else if (name == "cylinder") mesh = MeshShapes::Cylinder();
    else if (name == "chain") mesh = MeshShapes::Chain();
    else if (name == "magnet") mesh = MeshShapes::Magnet();
    else if (name == "colorball") mesh = MeshShapes::ColorBall();
    else {
        Log::Error("Mesh: no built-in shape '" + std::string(name) +
                   "' (sphere, box, quad, cylinder, chain, magnet, colorball)");
        return nullptr;
    }
    mesh.name = std::string(name);
    auto shared = std::make_shared<Mesh>(std::move(mesh));
    cache.emplace(std::string(name), shared);
    return shared;
}

}  // namespace engine
