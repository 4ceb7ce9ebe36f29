#pragma once
// Content packs: bundles a player put into the update directory. At start every model ("m_"),
// effect ("eft_") and texture ("t_") bundle there is loaded in the background, with its
// dependencies, and held for the whole run: while it is loaded, the resource paths it holds read
// from it, so a pack replaces shipped content of the same paths and adds new content beside it.
// Dependency, sound, scene and interface bundles there are loaded when something asks for them.
#include <functional>
#include <string>
#include <vector>

#include "assets/ResourceType.h"

class BundleAsset;

class ContentPacks {
public:
    struct Pack {
        ResourceType type = ResourceType::None;
        std::string name;  // the asset's name: the file name without its prefix and suffix
        BundleAsset* asset = nullptr;
    };

    // Starts loading every pack of the update directory; `done` runs once each has loaded or been
    // refused (at once, inside this call, when there is none).
    static void LoadAll(std::function<void()> done);
    // How far the loads are, 0 to 1; 1 when there is nothing to load. What the splash's bar shows.
    static float Progress();
    static bool IsLoading() { return pending() > 0; }
    // The packs that loaded, in file name order.
    static std::vector<Pack> Loaded();
    // Forgets the packs (their assets go with AssetManager::ResetAll): a fresh process, for tests.
    static void Reset();

private:
    static int& pending();
};
