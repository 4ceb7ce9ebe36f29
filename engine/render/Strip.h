#pragma once
// A ribbon through points that turns to face the camera: trails and lines.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

struct StripPoint {
    Vector3 position;
    float width;
    Color color;
};

// Fills `mesh` with the ribbon (u runs along it, v across); an empty mesh for fewer than two points.
void BuildStrip(Mesh& mesh, const std::vector<StripPoint>& points, Vector3 cameraPosition);

}  // namespace engine
