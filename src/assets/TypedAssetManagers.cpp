#include "assets/TypedAssetManagers.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace {

// The one entry of the bundle named like the asset with one of the extensions; empty when none.
std::string FindEntry(const engine::Bundle& bundle, const std::string& name,
                      std::initializer_list<const char*> extensions) {
    for (const std::string& entry : bundle.FindByAssetName(name))
        for (const char* ext : extensions)
            if (entry.ends_with(ext)) return entry;
    return {};
}

std::string WithoutExtension(const std::string& entry) {
    return entry.substr(0, entry.rfind('.'));
}

}  // namespace

TemplateAsset::TemplateAsset(AssetManager* creator, const std::string& name, const std::string& prefix)
    : BundleAsset(creator, prefix + StringExtension::toLower(name), "dep_" + StringExtension::toLower(name)),
      modelName(name) {}

void TemplateAsset::ExtractMainObject() {
    const std::string entry = FindEntry(*bundle, modelName, {".json"});
    if (entry.empty()) {
        engine::Log::Error("BundleAsset: " + bundle->where() + " holds no template named " + modelName);
        return;
    }
    prefab = engine::Resources::LoadPrefab(WithoutExtension(entry));
}

void TemplateAsset::Unload() {
    // A load in progress is cancelled too.
    if (state == AssetLoadingState::Unload) return;
    BundleAsset::Unload();
}

TextureAsset::TextureAsset(AssetManager* creator, const std::string& name)
    : BundleAsset(creator, "t_" + StringExtension::toLower(name)), textureName(name) {}

// A texture bundle may hold several pictures (a background's); the one named like it is its texture.
void TextureAsset::ExtractMainObject() {
    const std::string entry = FindEntry(*bundle, textureName, {".png", ".jpg"});
    if (!entry.empty()) texture = engine::Texture2D::Load(WithoutExtension(entry));
}

void TextureAsset::Unload() {
    // A load in progress is cancelled too.
    if (state == AssetLoadingState::Unload) return;
    BundleAsset::Unload();
}

AnimationClipAsset::AnimationClipAsset(AssetManager* creator, const std::string& name)
    : BundleAsset(creator, "c_" + StringExtension::toLower(name)) {}

MeshAsset::MeshAsset(AssetManager* creator, const std::string& name)
    : BundleAsset(creator, "ms_" + StringExtension::toLower(name)) {}

SpriteAsset::SpriteAsset(AssetManager* creator, const std::string& name)
    : BundleAsset(creator, "sp_" + StringExtension::toLower(name)) {}
