#pragma once
// One step of a rubber effect's moving springs: towards the rest shape under the object's pose,
// a block of eight neighbouring vertices at a time, writing the offsets the mesh draws with and
// dropping the blocks whose springs all came to rest.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/RubberEffect.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace rubber {

// The object's world pose as one matrix, taken once per step instead of walking the hierarchy per
// vertex. Ball models scale uniformly, so rotation and lossy scale describe it exactly.
struct Pose {
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
    float toWorld[3][3];  // rotation times scale
    float toLocal[3][3];  // its inverse

    explicit Pose(const engine::Transform* t) : Pose(t->position(), t->rotation(), t->lossyScale()) {}
    Pose(engine::Vector3 at, engine::Quaternion turn, engine::Vector3 scaled)
        : position(at), scale(scaled), rotation(turn) {
        // rotation * right, up and forward, without the products by zero and one: the same floats
        // wherever an axis has a coordinate other than zero.
        const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
        const engine::Vector3 axes[3] = {
            {1 + (y * (-2 * y) - z * (2 * z)), 2 * z * w + x * (2 * y), -2 * y * w + x * (2 * z)},
            {-2 * z * w + y * (2 * x), 1 + (z * (-2 * z) - x * (2 * x)), 2 * x * w + y * (2 * z)},
            {2 * y * w + z * (2 * x), -2 * x * w + z * (2 * y), 1 + (x * (-2 * x) - y * (2 * y))}};
        for (int c = 0; c < 3; ++c) {
            float inverseScale = scale[c] != 0 ? 1 / scale[c] : 0;
            for (int r = 0; r < 3; ++r) {
                toWorld[r][c] = axes[c][r] * scale[c];
                toLocal[c][r] = axes[c][r] * inverseScale;
            }
        }
    }
    static engine::Vector3 Apply(const float m[3][3], float x, float y, float z) {
        return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                m[2][0] * x + m[2][1] * y + m[2][2] * z};
    }
    engine::Vector3 ToWorld(engine::Vector3 p) const { return position + Apply(toWorld, p.x, p.y, p.z); }
    engine::Vector3 ToLocal(engine::Vector3 w) const {
        return Apply(toLocal, w.x - position.x, w.y - position.y, w.z - position.z);
    }
};

// A mesh's rest shape by blocks of eight vertices, a coordinate per row as the springs have them
// (past the last vertex, zeros). Kept per mesh (only deformed meshes get one) and refilled when the
// mesh changes.
struct RestBlocks {
    struct alignas(32) Block {
        float x[8], y[8], z[8];
    };
    unsigned version = ~0u;
    size_t vertexCount = 0;
    std::vector<Block> blocks;

    // Whether these blocks still hold the mesh's shape as it stands.
    bool Holds(const engine::Mesh& mesh) const {
        return version == mesh.version() && vertexCount == mesh.vertexCount();
    }
};

// The rest shape of `mesh`, kept until the mesh changes.
const RestBlocks& RestOf(const engine::Mesh& mesh);

// Sets in `lanes` (a bit per vertex, a byte per rest block) the vertices that `pose` puts within
// `reach` of `point`, each as Pose::ToWorld would place it; clears the others.
void VerticesWithin(const RestBlocks& rest, const Pose& pose, engine::Vector3 point, float reach,
                    std::vector<uint8_t>& lanes);

// Sets moving the springs `waking` picks (a bit per vertex, a byte per rest block; none of them
// moving yet), each at rest where `pose` puts its vertex. New blocks merge in from the back in
// place, so the blocks stay in vertex order.
void AddMovingSprings(RubberEffect::CacheDestoryObject& d, const std::vector<uint8_t>& waking, const Pose& pose,
                      const RestBlocks& rest);

// The effect's figures for one step of its springs.
struct StepSettings {
    float dtPerMass, stiffness, damping;
    // A spring's offset is weighted by its height: slope * world y + base, within 0..1.
    float slope, base;
    float swingPerSpeed;
};

// Steps the moving springs of `d` towards the rest shape under `pose`, writes the offset of every
// vertex of their blocks into `offsets` (local, weighted by its height; zero where no spring moves
// any more) and keeps only the blocks with a spring still moving, in the same order. Says how many
// springs still move.
size_t StepMovingSprings(const Pose& pose, const RestBlocks& rest, RubberEffect::CacheDestoryObject& d,
                         std::vector<engine::Vector3>& offsets, const StepSettings& settings);

}  // namespace rubber
