#pragma once
// The real play scene without a test framework: a fresh process state, a saved field, the "Main"
// scene loaded with that field restored. The end-to-end tests and the game benchmark share it.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/ItemData.h"

namespace play {

// The top of the first room's floor; its walls stand at x = -7 and 7.
constexpr float kFloorTop = -11.1f;

// What a new process has: no managers yet, the data folder as it is on disk.
void FreshProcess(const std::filesystem::path& dataDir);

// A saved game whose field holds these balls, as a previous run would have left it.
void SaveField(const std::vector<Item>& balls);

// Loads the play scene and runs until the level controller has restored the field; false if the
// scene did not load or the field never came back.
bool StartGame(uint32_t seed);

// A ball's radius by value, as the field scales it (the scene's Config: 1 + 0.083333 per size class).
float Radius(int64_t value);

// The height at which a ball of this value rests on the first room's floor.
inline float FloorY(int64_t value) {
    return kFloorTop + Radius(value);
}

Item Ball(int64_t value, float x, float y);

// `count` balls in loose rows of ten from the first room's floor up, far enough apart for the
// largest of them (a 16). The values 2, 4, 8 and 16 tile the rows in two-by-two blocks, so no two
// neighbours start equal; they merge only where the falling pile brings equal balls together.
std::vector<Item> Pile(int count);

}  // namespace play
