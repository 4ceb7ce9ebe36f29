#pragma once
// One object's offsets of a shared mesh's vertices, in the mesh's own space. A deformer (the rubber
// wobble) edits them while the mesh itself stays shared, so a deformed object still draws in the one
// instanced batch of its look; the backends add the offsets in the vertex stage.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class MeshDeformation {
public:
    explicit MeshDeformation(size_t vertexCount) : offsets_(vertexCount) {}

    const std::vector<Vector3>& offsets() const { return offsets_; }
    size_t vertexCount() const { return offsets_.size(); }
    // False while every offset is zero: the object draws its mesh as it is.
    bool deformed() const { return deformed_; }
    unsigned version() const { return version_; }

    // `edit` changes the offsets in place and returns whether any is left off zero.
    template <class Edit>
    void EditOffsets(Edit&& edit) {
        deformed_ = edit(offsets_);
        ++version_;
    }
    void Reset();

private:
    std::vector<Vector3> offsets_;
    bool deformed_ = false;
    unsigned version_ = 0;
};

}  // namespace engine
