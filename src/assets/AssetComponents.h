#pragma once
// Small components around bundle content: a reference on a bundle asset for as long as an object
// lives, an effect's lifetime settings, and the shaders a scene keeps at hand.
#include <string>
#include <vector>

#include "assets/ResourceType.h"
#include "engine/core/Component.h"

class AssetManager;

// Holds one reference on `assetName` of the `resType` manager from creation to destruction, so an
// object made from a bundle's template keeps that bundle loaded while it exists.
class InstanceAssetRefHolder : public engine::Component {
public:
    ResourceType resType = ResourceType::None;
    std::string assetName;

    void Awake() override;
    void OnDestroy() override;
    void LoadFields(engine::Fields& fields) override;

private:
    AssetManager* resMgr = nullptr;
};

// An effect's settings; effects' lifetimes are set by whoever plays them.
class EffectAutoDestory : public engine::Component {
public:
    float lifeTime = 2;
    bool cache = true;
    float delay = 0;

    void OnEnable() override { delay = 0; }
    void LoadFields(engine::Fields& fields) override;
};

// Names of shaders a scene keeps in the build.
class ShaderList : public engine::Component {
public:
    std::vector<std::string> Shaders;
    void LoadFields(engine::Fields& fields) override;
};

void RegisterAssetComponents();
