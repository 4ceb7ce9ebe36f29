// The rubber wobble over a field of 200 balls: whole frames with every effect awake and moving,
// with every effect asleep, and with no effect at all (what asleep must come close to).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effects/RubberEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

constexpr int kBalls = 200;

// Balls in rows like a filled field, each with the ball model's sphere and, if asked, the effect.
std::vector<GameObject*> BuildField(bool rubber) {
    auto sphere = Mesh::Primitive("sphere");
    std::vector<GameObject*> balls;
    for (int i = 0; i < kBalls; ++i) {
        auto* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({(i % 12) - 5.5f, (i / 12) * 1.0f, 0});
        ball->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
        ball->AddComponent<MeshRenderer>();
        if (rubber) ball->AddComponent<RubberEffect>()->m_Presets = RubberEffect::RubberType::Jelly;
        balls.push_back(ball);
    }
    Engine::RunFrames(1);  // starts them
    return balls;
}

// Every ball bounces a little each frame and is woken, as a pile settling after a blast.
void BM_RubberAwake(benchmark::State& state) {
    Engine::Shutdown();
    std::vector<GameObject*> balls = BuildField(true);
    int frame = 0;
    for (auto _ : state) {
        float dy = 0.05f * std::sin(frame++ * 0.7f);
        for (GameObject* ball : balls) {
            Vector3 p = ball->transform()->position();
            ball->transform()->SetPosition({p.x, p.y + dy, p.z});
            ball->GetComponent<RubberEffect>()->WakeUp();
        }
        Engine::Frame(1.0f / 60);
    }
    state.counters["balls"] = kBalls;
    state.counters["vertices"] = static_cast<double>(Mesh::Primitive("sphere")->vertexCount());
    Engine::Shutdown();
}
BENCHMARK(BM_RubberAwake)->Unit(benchmark::kMicrosecond);

// The same field at rest: every effect asleep.
void BM_RubberAsleep(benchmark::State& state) {
    Engine::Shutdown();
    std::vector<GameObject*> balls = BuildField(true);
    int awake = 0;
    for (GameObject* ball : balls) awake += ball->GetComponent<RubberEffect>()->sleeping ? 0 : 1;
    if (awake) state.SkipWithError("effects should start asleep");
    for (auto _ : state) Engine::Frame(1.0f / 60);
    state.counters["balls"] = kBalls;
    Engine::Shutdown();
}
BENCHMARK(BM_RubberAsleep)->Unit(benchmark::kMicrosecond);

// The same field without the effect: the frame cost that asleep is compared with.
void BM_NoRubber(benchmark::State& state) {
    Engine::Shutdown();
    BuildField(false);
    for (auto _ : state) Engine::Frame(1.0f / 60);
    state.counters["balls"] = kBalls;
    Engine::Shutdown();
}
BENCHMARK(BM_NoRubber)->Unit(benchmark::kMicrosecond);

}  // namespace
