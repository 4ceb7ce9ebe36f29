#pragma once
// The headless backend's CPU rasteriser. Shading, as in the GL shaders:
//   position = mesh vertex + the instance's deformation offset, if it has one
//   albedo = texture(page place + uv clamped to 0..1 * page size) * vertex colour * instance colour
//   lit:    rgb = albedo.rgb * (ambient + light * max(0, n . toLight)); with glossiness g > 0 also
//           + light * g * max(0, n . h)^(4 + 124 g^2) + ambient * g * (1 - n . toEye)^3; then + emission
//   decal:  uv = the position across the object's width and height, on axes square to the line
//           of sight to the object's centre (0..1); nothing is drawn outside
//   a decal page on an opaque surface: the surface's rgb clamped to 0..1, then where the decal's uv
//           (as above) is inside, mixed towards its texture * vertex colour * decal colour by that alpha
//   blend:  opaque writes rgb with alpha 1; alpha: rgb over, alpha a + dst.a * (1 - a);
//           additive: rgb + src.rgb * a, alpha kept. Depth test less-or-equal; opaque writes depth.
//   a closed mesh skips its back faces (clockwise on the screen)
//   a traced sphere (Mesh::tracesSphere): its square spans the outline of the sphere around the
//           instance; each pixel's ray meets the instance's own sphere of diameter 1 (or passes by,
//           drawing nothing) at the point p in its own units: the normal is model * p as a mesh's
//           turns, the depth that point's, uv its longitude and latitude as the sphere mesh has them
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

struct RasterTarget {
    Image* color;
    std::vector<float>* depth;  // width * height, 1 = far
};

void RasterClear(RasterTarget& target, CameraClearFlags flags, Color color);
void RasterBatch(RasterTarget& target, const DrawList& list, const DrawBatch& batch);

}  // namespace engine
