/*
 * Zeroes the offsets in place, keeping their count, and bumps the version.
 */
#include "engine/render/MeshDeformation.h"

#include <algorithm>

namespace engine {

void MeshDeformation::Reset() {
    std::fill(offsets_.begin(), offsets_.end(), Vector3::zero());
    deformed_ = false;
    ++version_;
}

}  // namespace engine
