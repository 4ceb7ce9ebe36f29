/*
 * Ties scene objects to bundle assets by counting a reference in the asset's manager, and gives
 * the registry and the field loader access to these components.
 */
#include "assets/AssetComponents.h"

#include "assets/AssetManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

void InstanceAssetRefHolder::Awake() {
    // A typed manager registers itself when its Singleton is first used, so this lookup can give
    // null, and then no reference is taken. A name the manager has made no asset for is ignored by
    // addRef.
    resMgr = AssetManager::getResourceMgr(resType);
    if (resMgr) resMgr->addRef(assetName);
}

void InstanceAssetRefHolder::OnDestroy() {
    if (!resMgr) resMgr = AssetManager::getResourceMgr(resType);
    if (resMgr) resMgr->RemoveRef(assetName);
}

void InstanceAssetRefHolder::LoadFields(engine::Fields& fields) {
    fields("resType", resType);
    fields("assetName", assetName);
}

void EffectAutoDestory::LoadFields(engine::Fields& fields) {
    fields("lifeTime", lifeTime);
    fields("cache", cache);
    fields("delay", delay);
}

void ShaderList::LoadFields(engine::Fields& fields) {
    fields("Shaders", Shaders);
}

void RegisterAssetComponents() {
    engine::ComponentRegistry::Add<InstanceAssetRefHolder>("InstanceAssetRefHolder");
    engine::ComponentRegistry::Add<EffectAutoDestory>("EffectAutoDestory");
    engine::ComponentRegistry::Add<ShaderList>("ShaderList");
}
