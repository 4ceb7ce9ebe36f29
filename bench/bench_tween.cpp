// The tween system's frame: 2000 live tweens (the game's pool size), advanced once per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

constexpr int kTweens = 2000;

// Endless tweens so the count stays at kTweens however long the benchmark runs.
void StartValues(float& sink) {
    for (int i = 0; i < kTweens; ++i)
        Tween::value(nullptr, 0.0f, 1.0f, 1.0f + i * 0.001f)
            .setEase(Ease::InOutQuad)
            .setRepeat(-1)
            .setOnUpdate([&sink](float v) { sink += v; });
}

void StartMoves(std::vector<GameObject*>& objects) {
    for (int i = 0; i < kTweens; ++i) {
        objects.push_back(GameObject::Create("b"));
        Tween::move(objects.back(), {1.0f * i, 2, 3}, 1.0f + i * 0.001f).setEase(Ease::OutBack).setRepeat(-1);
    }
}

void BM_ValueTweens(benchmark::State& state) {
    Engine::Shutdown();
    Tween::init(kTweens);
    float sink = 0;
    StartValues(sink);
    TweenSystem& system = Engine::System<TweenSystem>();
    for (auto _ : state) system.Update(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kTweens);
    Engine::Shutdown();
}
BENCHMARK(BM_ValueTweens);

void BM_MoveTweens(benchmark::State& state) {
    Engine::Shutdown();
    Tween::init(kTweens);
    std::vector<GameObject*> objects;
    StartMoves(objects);
    TweenSystem& system = Engine::System<TweenSystem>();
    for (auto _ : state) system.Update(1.0f / 60, 1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kTweens);
    Engine::Shutdown();
}
BENCHMARK(BM_MoveTweens);

// Short delayed calls that end and are replaced every frame: the pool's reuse path.
void BM_DelayedCallChurn(benchmark::State& state) {
    Engine::Shutdown();
    Tween::init(kTweens);
    int calls = 0;
    TweenSystem& system = Engine::System<TweenSystem>();
    for (auto _ : state) {
        while (Tween::tweensRunning() < kTweens) Tween::delayedCall(0.0f, [&calls] { ++calls; });
        system.Update(1.0f / 60, 1.0f / 60);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kTweens);
    Engine::Shutdown();
}
BENCHMARK(BM_DelayedCallChurn);

}  // namespace
