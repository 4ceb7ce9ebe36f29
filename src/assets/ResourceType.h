#pragma once
// The kinds of content a bundle can deliver, each owned by one typed manager, and the loading state
// of one bundle asset.
#include <cstdint>

enum class ResourceType : int32_t {
    None = 0,
    Model = 1,
    Audio = 2,
    Effect = 3,
    Texture = 4,
    Scene = 5,
    AnimationClip = 6,
    Mesh = 7,
    Sprite = 8,
};

enum class AssetLoadingState : int32_t { Unload = 0, Loading = 1, Loaded = 2 };
