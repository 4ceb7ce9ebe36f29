// The cost of the frame loop itself: an empty frame, and a frame over many idle objects.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

class Idle : public Component {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_EmptyFrame(benchmark::State& state) {
    Engine::Shutdown();
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    Engine::Shutdown();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithObjects(benchmark::State& state) {
    Engine::Shutdown();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* parent = GameObject::Create("ball");
        parent->AddComponent<Idle>();
        GameObject::Create("model", parent->transform());
    }
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(state.range(0) * 2);
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWithObjects)->Arg(100)->Arg(400);

}  // namespace
