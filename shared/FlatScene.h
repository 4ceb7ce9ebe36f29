#pragma once
// The real flat scene without a test framework: a saved "data2d" field and the "Flat" scene loaded
// with it restored. The flat-mode tests and the flat benchmark share it; play::FreshProcess gives
// the fresh process state.
#include <cstdint>
#include <vector>

#include "game/flat/Level.h"

namespace flat {

// The top of the floor; the walls' inner faces stand at x = -7.4 and 7.4.
constexpr float kFloorTop = -12;

// A ball's radius by value, as the flat scene's Config scales it (1.2 + 1.8 * 0.02 * value, up to 3).
float Radius(int64_t value);

inline float FloorY(int64_t value) {
    return kFloorTop + Radius(value);
}

inline Level::Item Ball(int64_t value, float x, float y) {
    return {value, {x, y, 0}};
}

// A saved flat field holding these balls, as a previous run would have left it.
void SaveField(const std::vector<Level::Item>& balls);

// Loads the flat scene and runs until the ball in hand is there; false if it never came.
bool StartFlat(uint32_t seed);

// `count` small balls (values 1, 2 and 3) packed in shifted rows from the floor up; the values
// follow a colouring of the triangular lattice, so no two neighbours start equal. 200 fill most of
// the field.
std::vector<Level::Item> Pile(int count);

}  // namespace flat
