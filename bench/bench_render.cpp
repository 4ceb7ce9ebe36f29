// Rendering cost with 100, 200 and 400 balls, each with its own material copy and colour:
// draw calls and the CPU time of building and submitting the batches, headless and in a window
// (frames per second; under a virtual display the GPU is Mesa's llvmpipe on the CPU).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// A portrait field of balls in front of a perspective camera, lit from above.
Camera* BuildField(int balls) {
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 6, -18});
    cameraObject->transform()->SetEulerAngles({15, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    GameObject::Create("Light")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});
    auto shared = std::make_shared<Material>("Standard");
    auto sphere = Mesh::Primitive("sphere");
    for (int i = 0; i < balls; ++i) {
        auto* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({(i % 10) - 4.5f, (i / 10) * 0.6f, (i % 7) * 0.3f});
        ball->transform()->SetLocalScale({0.9f, 0.9f, 0.9f});
        ball->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
        auto* renderer = ball->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        renderer->material()->SetColor({(i % 5) / 5.0f, 0.5f, 1 - (i % 3) / 3.0f, 1});
    }
    return camera;
}

void BM_RenderSubmissionHeadless(benchmark::State& state) {
    Engine::Shutdown();
    Camera* camera = BuildField(static_cast<int>(state.range(0)));
    auto& render = Engine::System<RenderSystem>();
    size_t batches = 0;
    for (auto _ : state) {
        DrawList list = render.BuildDrawList(*camera);
        batches = list.batches.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["drawCalls"] = static_cast<double>(batches);
    state.counters["balls"] = static_cast<double>(state.range(0));
    Engine::Shutdown();
}
BENCHMARK(BM_RenderSubmissionHeadless)->Arg(100)->Arg(200)->Arg(400);

// Whole frames in a 540 x 960 window; the frame time includes waiting for the picture. 0 balls
// measures clearing and presenting alone.
void BM_WindowFrame(benchmark::State& state) {
    Engine::Shutdown();
    WindowOptions options;
    options.vsync = false;
    options.allowOffscreen = true;
    if (!Engine::System<RenderSystem>().OpenWindow(options)) {
        state.SkipWithError("no OpenGL 3.3 window");
        Engine::Shutdown();
        return;
    }
    BuildField(static_cast<int>(state.range(0)));
    auto& render = Engine::System<RenderSystem>();
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = render.lastFrame().drawCalls;
    state.counters["width"] = Screen::width();
    state.counters["height"] = Screen::height();
    Engine::Shutdown();
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
