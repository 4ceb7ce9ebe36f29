/*
 * Helpers for running the "Flat" scene and preparing its saved field: Pile builds a list of balls
 * and SaveField stores it in the player preferences.
 */
#include "shared/FlatScene.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/resources/SceneManager.h"

namespace flat {

// Grows linearly from 0.6 at value 0 to 1.5 at value 50, then stays there.
float Radius(int64_t value) {
    float t = 0.02f * static_cast<float>(value);
    return 0.5f * (1.2f + 1.8f * (t > 1 ? 1 : t));
}

void SaveField(const std::vector<Level::Item>& balls) {
    Level::ItemData field;
    field.version = engine::Application::version();
    field.data = balls;
    engine::PlayerPrefs::SetString(Level::PrefsKey, field.ToJson());
    engine::PlayerPrefs::Save();
}

bool StartFlat(uint32_t seed) {
    // Seeded before the load, so random draws made while loading follow the seed.
    engine::Random::InitState(seed);
    if (!engine::SceneManager::LoadScene("Flat")) return false;
    // Steps up to 10 frames, stopping once the level has a current ball.
    for (int i = 0; i < 10 && !(Level::Instance && Level::Instance->curBall); ++i) engine::Engine::Frame(1.0f / 60.0f);
    return Level::Instance && Level::Instance->curBall;
}

std::vector<Level::Item> Pile(int count) {
    constexpr int kPerRow = 10;
    constexpr float kGap = 1.3f, kRowGap = 1.16f;
    std::vector<Level::Item> balls;
    for (int i = 0; i < count; ++i) {
        int row = i / kPerRow, column = i % kPerRow;
        // Odd rows move half a gap sideways, so each ball sits over the space between two below.
        float shift = (row % 2) * kGap * 0.5f;
        float x = (static_cast<float>(column) - (kPerRow - 0.5f) * 0.5f) * kGap + shift;
        float y = kFloorTop + 0.7f + kRowGap * static_cast<float>(row);
        int q = column - (row - (row & 1)) / 2;  // the lattice's axial coordinate
        // Adjacent balls get different numbers from 1 to 3: row 0 begins 1, 2, and the ball above
        // that pair gets 3.
        balls.push_back(Ball(1 + ((q + 2 * row) % 3 + 3) % 3, x, y));
    }
    return balls;
}

}  // namespace flat
