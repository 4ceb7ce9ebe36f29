#pragma once
// The real flat scene without a test framework: a saved "data2d" field and the "Flat" scene loaded
// with it restored. The flat-mode tests and the flat benchmark share it.
#include <cstdint>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/resources/SceneManager.h"
#include "game/flat/Level.h"
#include "game/flat/PropParam.h"

namespace flat {

// The top of the floor; the walls' inner faces stand at x = -7.4 and 7.4.
constexpr float kFloorTop = -12;

// A ball's radius by value, as the flat scene's Config scales it (1.2 + 1.8 * 0.02 * value, up to 3).
inline float Radius(int64_t value) {
    float t = 0.02f * static_cast<float>(value);
    return 0.5f * (1.2f + 1.8f * (t > 1 ? 1 : t));
}

inline float FloorY(int64_t value) {
    return kFloorTop + Radius(value);
}

inline Level::Item Ball(int64_t value, float x, float y) {
    return {value, {x, y, 0}};
}

// A saved flat field holding these balls, as a previous run would have left it.
inline void SaveField(const std::vector<Level::Item>& balls) {
    Level::ItemData field;
    field.version = engine::Application::version();
    field.data = balls;
    engine::PlayerPrefs::SetString(Level::PrefsKey, field.ToJson());
    engine::PlayerPrefs::Save();
}

// Loads the flat scene and runs until the ball in hand is there; false if it never came.
inline bool StartFlat(uint32_t seed) {
    engine::Random::InitState(seed);
    if (!engine::SceneManager::LoadScene("Flat")) return false;
    for (int i = 0; i < 10 && !(Level::Instance && Level::Instance->curBall); ++i)
        engine::Engine::Frame(1.0f / 60.0f);
    return Level::Instance && Level::Instance->curBall;
}

// `count` small balls (values 1, 2 and 3) packed in shifted rows from the floor up; the values
// follow a colouring of the triangular lattice, so no two neighbours start equal. 200 fill most of
// the field.
inline std::vector<Level::Item> Pile(int count) {
    constexpr int kPerRow = 10;
    constexpr float kGap = 1.3f, kRowGap = 1.16f;
    std::vector<Level::Item> balls;
    for (int i = 0; i < count; ++i) {
        int row = i / kPerRow, column = i % kPerRow;
        float shift = (row % 2) * kGap * 0.5f;
        float x = (static_cast<float>(column) - (kPerRow - 0.5f) * 0.5f) * kGap + shift;
        float y = kFloorTop + 0.7f + kRowGap * static_cast<float>(row);
        int q = column - (row - (row & 1)) / 2;  // the lattice's axial coordinate
        balls.push_back(Ball(1 + ((q + 2 * row) % 3 + 3) % 3, x, y));
    }
    return balls;
}

}  // namespace flat
