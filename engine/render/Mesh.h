#pragma once
// Triangles with per-vertex position, normal, texture coordinate and colour. Meshes may change
// every frame (the rubber effect, trails): each change bumps the version and the GPU copy follows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UniqueId.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Mesh {
public:
    std::string name;
    // A closed surface whose triangles wind counter-clockwise seen from outside: nothing ever sees
    // its back faces, so drawing skips them.
    bool closed = false;
    uint64_t id() const { return id_.value(); }
    unsigned version() const { return version_; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    size_t vertexCount() const { return vertices_.size(); }
    // Colours of its own on every vertex, not all white: white ones change nothing they multiply.
    bool hasColors() const { return !allWhite_ && colors_.size() == vertices_.size(); }

    // Attributes missing or of the wrong length read as defaults (normal up, uv 0, colour white).
    void SetVertices(std::vector<Vector3> v);
    // Changes positions in place (no copy of the array): what a per-frame deformer wants.
    template <class Edit>
    void EditVertices(Edit&& edit) {
        edit(vertices_);
        Changed();
    }
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    // Indices that point past the vertices are dropped with their triangle (and logged once).
    void SetTriangles(std::vector<uint32_t> t);
    void Clear();
    void RecalculateNormals();
    // Kept until the vertices change.
    Bounds bounds() const;

    // Coarser meshes of the same shape, finest first, each with its largest gap from the true
    // surface in mesh units: where that gap shows under half a pixel, drawing can take it instead.
    // Only for a mesh drawn as it is (a deformation follows this mesh's own vertices); any change
    // to the mesh drops them.
    struct Coarser {
        std::shared_ptr<const Mesh> mesh;
        float gap = 0;
    };
    const std::vector<Coarser>& coarser() const { return coarser_; }
    void SetCoarser(std::vector<Coarser> levels) { coarser_ = std::move(levels); }

    // For the sphere of diameter 1 about the origin: a stand-in of two triangles (corners at x, y =
    // +-1) that drawing stretches over the sphere's outline as the camera sees it, finding the sphere
    // on it per pixel; null for any other mesh. Like the coarser meshes, only for a mesh drawn as it
    // is, and dropped by any change to it.
    const std::shared_ptr<const Mesh>& traced() const { return traced_; }
    void SetTraced(std::shared_ptr<const Mesh> standIn) { traced_ = std::move(standIn); }
    // This mesh is such a stand-in.
    bool tracesSphere = false;

    // The built-in shapes by name: "sphere", "box" (also "cube"), "quad", "cylinder", "chain",
    // "magnet", "colorball". Shared and cached; null (with a log line) for an unknown name.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);

private:
    void Changed() {
        ++version_;
        coarser_.clear();
        traced_.reset();
    }

    UniqueId id_;
    unsigned version_ = 0;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    bool allWhite_ = true;
    std::vector<Coarser> coarser_;
    std::shared_ptr<const Mesh> traced_;
    std::vector<uint32_t> triangles_;
    mutable Bounds bounds_;
    mutable unsigned boundsVersion_ = ~0u;
};

// Procedural shapes, unit sized and centred on the origin.
namespace MeshShapes {
Mesh Sphere(int rings = 16, int segments = 24);  // diameter 1
// The same sphere with each ring cut into only as many segments as its girth needs (`segments` at
// the equator, fewer towards the poles): fewer triangles for the same largest gap.
Mesh ThinSphere(int rings, int segments);
// The largest distance between a triangle and the sphere of diameter 1 around the origin that its
// corners lie on.
float SphereGap(const Mesh& sphere);
Mesh Box();   // 1 x 1 x 1
Mesh Quad();  // 1 x 1 in the XY plane, facing -Z
// The sphere's traced stand-in: corners at x, y = +-1, z = 0 (see Mesh::traced).
Mesh TracedSphere();
Mesh Cylinder(int segments = 24);  // diameter 1, height 2, along Y
// A ring around the Y axis (`arcDegrees` of it), tube of radius `tube`: chain links and magnets.
Mesh Torus(float radius, float tube, float arcDegrees, int segments = 32, int sides = 12);
// The magnet: a horseshoe with its open side down.
Mesh Magnet();
// The chain around a locked ball: two crossed links.
Mesh Chain();
// The colour ball: a sphere in bands of rainbow colours.
Mesh ColorBall();
}  // namespace MeshShapes

}  // namespace engine
