// Content from bundles against content by resource path: a ball skin (its template, its material
// and the material's picture) opened and loaded from its three bundles, at once and as a task over
// frames, beside the same files read loose from the content folders.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "assets/IOTools.h"
#include "assets/TypedAssetManagers.h"
#include "boot/ComponentTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"

namespace {

void Setup() {
    engine::Engine::Shutdown();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const auto dir = std::filesystem::path(DM_TEST_TMP) / "bench" / "bundles";
    std::filesystem::remove_all(dir);
    engine::Application::SetPersistentDataPath(dir);
    ResetGameManagers();
    IOTools::Init();
}

void BM_SkinByResourcePath(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        engine::Resources::ClearCache();
        auto prefab = engine::Resources::LoadPrefab("Model/ballWood");
        auto material = engine::Material::Load("Materials/Skins/ballWood");
        if (!prefab || !material || !material->mainTexture())
            return state.SkipWithError("the skin's files are missing");
        benchmark::DoNotOptimize(material.get());
    }
}
BENCHMARK(BM_SkinByResourcePath)->Unit(benchmark::kMillisecond);

void BM_SkinBundleSync(benchmark::State& state) {
    Setup();
    auto* models = ModelAssetManager::Singleton();
    for (auto _ : state) {
        engine::Resources::ClearCache();
        BundleAsset* asset = models->Load("ballWood");
        if (asset->ResState() != AssetLoadingState::Loaded) return state.SkipWithError("m_ballwood did not load");
        asset->Unload();
        AssetManager::UnloadAllUnusedAsset();
    }
}
BENCHMARK(BM_SkinBundleSync)->Unit(benchmark::kMillisecond);

// Wall time of the load task and the frames it takes (one per dependency, one for the main bundle).
void BM_SkinBundleAsync(benchmark::State& state) {
    Setup();
    auto* models = ModelAssetManager::Singleton();
    int frames = 0;
    for (auto _ : state) {
        engine::Resources::ClearCache();
        BundleAsset* asset = models->AsyncLoad("ballWood", BundleAsset::AssetCallback());
        frames = 0;
        while (asset->ResState() != AssetLoadingState::Loaded && frames < 100) {
            engine::Engine::Frame(1.0f / 60.0f);
            ++frames;
        }
        if (asset->ResState() != AssetLoadingState::Loaded) return state.SkipWithError("m_ballwood did not load");
        asset->Unload();
        AssetManager::UnloadAllUnusedAsset();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SkinBundleAsync)->Unit(benchmark::kMillisecond);

}  // namespace
