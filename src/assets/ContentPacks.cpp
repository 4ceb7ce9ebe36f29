/*
 * Finds bundle files in the update directory, loads them as typed assets and reports when the last
 * one has ended. LoadAll turns file names into Loading records and starts the loads, WatchLoads
 * polls the assets each frame, and Finished counts the pending loads down and runs the done
 * callback at zero. The records are shared between the stored state, the progress callbacks and
 * the watching task, so Progress and Loaded can be asked at any time.
 */
#include "assets/ContentPacks.h"

#include <algorithm>
#include <memory>

#include "assets/IOTools.h"
#include "assets/TypedAssetManagers.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Bundle.h"
#include "framework/CoroutineManager.h"

namespace {

struct Loading {
    ContentPacks::Pack pack;
    float progress = 0;
    bool finished = false;
};

struct PackState {
    // Grows with each LoadAll, so Progress and Loaded cover the packs of earlier calls too, until
    // Reset.
    std::vector<std::shared_ptr<Loading>> packs;
    std::function<void()> done;
    // Loads started and not yet ended, whether by success or refusal.
    int pending = 0;
};

PackState& P() {
    static PackState state;
    return state;
}

struct Kind {
    const char* prefix;
    ResourceType type;
};
// A file named "m_hero" plus the bundle suffix is the Model "hero". The prefixes differ in their
// first letter, so a name matches at most one kind.
constexpr Kind kKinds[] = {{"m_", ResourceType::Model}, {"eft_", ResourceType::Effect}, {"t_", ResourceType::Texture}};

AssetManager* ManagerOf(ResourceType type) {
    switch (type) {
        case ResourceType::Model: return ModelAssetManager::Singleton();
        case ResourceType::Effect: return EffectAssetManager::Singleton();
        default: return TextureAssetManager::Singleton();
    }
}

void Finished(const std::shared_ptr<Loading>& loading, BundleAsset* asset) {
    loading->finished = true;
    // Set for a refused pack too, so the total progress still reaches 1.
    loading->progress = 1;
    // Held for the run, so releasing unreferenced assets never takes a pack away.
    if (asset && asset->ResState() == AssetLoadingState::Loaded) {
        asset->AddRef();
        loading->pack.asset = asset;
        engine::Log::Info("content pack loaded: " + asset->bundleName + IOTools::abSuffix);
    }
    if (--P().pending == 0 && P().done) {
        // Moved out and cleared before the call, because the callback may start another LoadAll,
        // which stores its own.
        auto done = std::move(P().done);
        P().done = nullptr;
        done();
    }
}

// Watches the loads frame by frame: a refused bundle drops its callbacks without calling them, so
// its state going back to Unload is how its end shows.
engine::Coroutine WatchLoads(std::vector<std::shared_ptr<Loading>> loads, std::vector<BundleAsset*> assets) {
    // The two vectors run in parallel, one asset per load. They are taken by value, so the task
    // has its own copies after LoadAll returns.
    for (;;) {
        bool open = false;
        for (size_t i = 0; i < loads.size(); ++i) {
            // Finished must run once per load, or pending would be counted down twice.
            if (loads[i]->finished) continue;
            BundleAsset* asset = assets[i];
            if (asset->ResState() == AssetLoadingState::Loaded) Finished(loads[i], asset);
            else if (asset->ResState() == AssetLoadingState::Unload && asset->asyncCoroId == -1)
                Finished(loads[i], nullptr);
            else open = true;
        }
        if (!open) co_return;
        co_yield nullptr;
    }
}

}  // namespace

int& ContentPacks::pending() {
    return P().pending;
}

void ContentPacks::LoadAll(std::function<void()> done) {
    std::vector<std::string> names;
    // Without an update directory the list stays empty and the callback runs within this call.
    if (!IOTools::GetUpdateBasePath().empty()) engine::FileSystem::Current().List(IOTools::GetUpdateBasePath(), names);
    std::vector<std::shared_ptr<Loading>> started;
    for (const std::string& file : names) {
        if (!file.ends_with(IOTools::abSuffix)) continue;
        if (!engine::IsSafeBundleName(file)) {
            engine::Log::Error("ContentPacks: the file name '" + file + "' is not a bundle name; left alone");
            continue;
        }
        const std::string stem = file.substr(0, file.size() - std::string_view(IOTools::abSuffix).size());
        // A bare prefix with no name after it is skipped.
        for (const Kind& kind : kKinds)
            if (stem.starts_with(kind.prefix) && stem.size() > std::string_view(kind.prefix).size()) {
                auto loading = std::make_shared<Loading>();
                loading->pack = {kind.type, stem.substr(std::string_view(kind.prefix).size()), nullptr};
                started.push_back(loading);
            }
    }
    P().packs.insert(P().packs.end(), started.begin(), started.end());
    // Counted before the watching task starts, since its first step may already finish some of
    // them.
    P().pending += static_cast<int>(started.size());
    P().done = std::move(done);
    if (P().pending == 0) {
        auto call = std::move(P().done);
        P().done = nullptr;
        if (call) call();
        return;
    }
    std::vector<BundleAsset*> assets;
    for (const auto& loading : started) {
        // The typed managers make the asset when it is missing, so the pointer needs no null
        // check.
        BundleAsset* asset = ManagerOf(loading->pack.type)->getOrCreateResourceRefObj(loading->pack.name);
        // The larger value is kept, so a pack's progress does not fall back if its asset is loaded
        // again.
        asset->asyncLoadProcess = [loading](float p) { loading->progress = std::max(loading->progress, p); };
        // The empty callback only starts the load; its end is seen by WatchLoads.
        asset->AsyncLoad(BundleAsset::AssetCallback());
        assets.push_back(asset);
    }
    // The first step runs inside AddCoroutine, so if each pack was refused at once, the done
    // callback has run before LoadAll returns.
    CoroutineManager::Singleton()->AddCoroutine(WatchLoads(started, assets));
}

float ContentPacks::Progress() {
    // No packs counts as complete, which also avoids dividing by zero. Otherwise it is the plain
    // average: packs at 1, 0.5 and 0 give 0.5.
    if (P().packs.empty()) return 1;
    float sum = 0;
    for (const auto& loading : P().packs) sum += loading->progress;
    return sum / static_cast<float>(P().packs.size());
}

std::vector<ContentPacks::Pack> ContentPacks::Loaded() {
    std::vector<Pack> loaded;
    // Finished sets the asset only for a pack that loaded, so refused packs and those still
    // loading are left out.
    for (const auto& loading : P().packs)
        if (loading->pack.asset) loaded.push_back(loading->pack);
    return loaded;
}

void ContentPacks::Reset() {
    P() = PackState{};
}
