/*
 * Makes the effect objects that play spawns from resource templates, places and tints them, and
 * moves props along a curve. All of it is static and keeps no state, so the caller owns what it
 * gets back, except for effects given a lifetime. WarmUp belongs before play, as it prepares looks
 * that would otherwise be set up at their first appearance.
 */
#include "game/FieldEffects.h"

#include "assets/ResHelper.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Templates play spawns with looks the field does not draw at the start: between them, every kind
// of mesh and particle an effect or a prop draws.
constexpr const char* kSpawnedLooks[] = {
    "Effect/effect_ring_trai", "Effect/effect_hengfu", "Effect/effect_trail_citie_01",
    "Model/colorball",         "Model/magnet",         "Model/BallParts/chain0"};

}  // namespace

void FieldEffects::WarmUp() {
    RenderSystem& render = Engine::System<RenderSystem>();
    // Without a window nothing is drawn, so there is nothing to prepare.
    if (!render.hasWindow()) return;
    for (const char* path : kSpawnedLooks)
        if (auto prefab = Resources::LoadPrefab(path)) render.WarmUp(*prefab);
}

GameObject* FieldEffects::PlayEffect(const std::string& resName, Vector3 pos, std::optional<Color> colour, float time) {
    GameObject* effect = ResHelper::InstantiateResourcesModel(resName);
    if (!effect) return nullptr;
    if (time > 0) Destroy(effect, time);
    effect->transform()->SetPosition({pos.x, pos.y, -2});
    if (colour) {
        for (ParticleSystem* ps : effect->GetComponentsInChildren<ParticleSystem>(true)) {
            Color c = *colour;
            // Each particle system keeps its own alpha, so faint layers stay faint under the new
            // colour.
            c.a = ps->startColor.a;
            ps->startColor = c;
        }
        for (Light* light : effect->GetComponentsInChildren<Light>(true)) light->color = *colour;
    }
    return effect;
}

GameObject* FieldEffects::PlayMagnetEffectTrail(const std::string& resName, Vector3 pos, Transform* parent,
                                                Color colour) {
    GameObject* effect = ResHelper::InstantiateResourcesModel(resName);
    if (!effect) return nullptr;
    effect->transform()->SetParent(parent);
    // Set after the parent, so the depth of -2 holds in the world wherever the parent stands.
    effect->transform()->SetPosition({pos.x, pos.y, -2});
    Color tint = colour;
    tint.a = 0.5f;
    for (MeshRenderer* r : effect->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->materials()) m->SetColor("_TintColor", tint);
    return effect;
}

// A null prop ends the call without running endAction, so callers must not rely on it in that
// case.
void FieldEffects::PropFly(GameObject* prop, Vector3 startPos, Vector3 endPos, float dir, float vertDir,
                           std::function<void()> endAction) {
    if (!prop) return;
    float a = static_cast<float>(Random::Range(2, 5));
    // The control point is used twice, which pulls the curve strongly towards it. With dir 1,
    // vertDir 1 and a = 3 it lies 3 to the left of the start and 15 above it.
    Vector3 c = startPos + Vector3(-dir * a, 15 * vertDir, 0);
    Tween::move(prop, BezierPath({startPos, c, c, endPos}), 0.6f).setOnComplete(std::move(endAction));
}
