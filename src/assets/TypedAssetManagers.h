#pragma once
// The typed managers and the asset kinds they make, each naming its bundles after the lower-cased
// asset name: models "m_" (with "dep_"), effects "eft_" (with "dep_"), textures "t_", animation
// clips "c_", meshes "ms_", sprites "sp_". Scenes ("s_") are in SceneAssets.h, sounds
// ("snd_" + name + ".aab") in audio/AudioAssetManager.h.
#include <memory>
#include <string>

#include "assets/AssetManager.h"
#include "engine/resources/Resources.h"

namespace engine {
class Texture2D;
}

// A template asset: the object template named like the asset, read from the main bundle.
class TemplateAsset : public BundleAsset {
public:
    TemplateAsset(AssetManager* creator, const std::string& name, const std::string& prefix);
    MainObject GetMainAsset() const override { return prefab; }
    void Unload() override;

    std::string modelName;
    std::shared_ptr<const engine::Prefab> prefab;

protected:
    void ExtractMainObject() override;
    void ReleaseMainObject() override { prefab.reset(); }
};

class ModelAsset : public TemplateAsset {
public:
    ModelAsset(AssetManager* creator, const std::string& name) : TemplateAsset(creator, name, "m_") {}
};

class EffectAsset : public TemplateAsset {
public:
    EffectAsset(AssetManager* creator, const std::string& name) : TemplateAsset(creator, name, "eft_") {}
};

class TextureAsset : public BundleAsset {
public:
    TextureAsset(AssetManager* creator, const std::string& name);
    MainObject GetMainAsset() const override { return texture; }
    void Unload() override;

    std::string textureName;
    std::shared_ptr<engine::Texture2D> texture;

protected:
    void ExtractMainObject() override;
    void ReleaseMainObject() override { texture.reset(); }
};

// Bundles whose content is reached by resource path while they are loaded: the bundle is the object.
class AnimationClipAsset : public BundleAsset {
public:
    AnimationClipAsset(AssetManager* creator, const std::string& name);
};

class MeshAsset : public BundleAsset {
public:
    MeshAsset(AssetManager* creator, const std::string& name);
};

class SpriteAsset : public BundleAsset {
public:
    SpriteAsset(AssetManager* creator, const std::string& name);
};

class ModelAssetManager : public TypedAssetManager<ModelAssetManager, ModelAsset, ResourceType::Model> {};
class EffectAssetManager : public TypedAssetManager<EffectAssetManager, EffectAsset, ResourceType::Effect> {};
class TextureAssetManager : public TypedAssetManager<TextureAssetManager, TextureAsset, ResourceType::Texture> {};
class AnimationClipAssetManager
    : public TypedAssetManager<AnimationClipAssetManager, AnimationClipAsset, ResourceType::AnimationClip> {};
class MeshAssetManager : public TypedAssetManager<MeshAssetManager, MeshAsset, ResourceType::Mesh> {};
class SpriteAssetManager : public TypedAssetManager<SpriteAssetManager, SpriteAsset, ResourceType::Sprite> {};
