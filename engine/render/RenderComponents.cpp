/*
 * Enters the render component classes in ComponentRegistry, each under a text name, through one
 * function that keeps no state of its own.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

// Templates refer to these strings, so a string has to stay as it is when its class is renamed.
void RegisterRenderComponents() {
    ComponentRegistry::Add<MeshFilter>("MeshFilter");
    ComponentRegistry::Add<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Add<Camera>("Camera");
    ComponentRegistry::Add<Light>("Light");
    ComponentRegistry::Add<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Add<TextMesh>("TextMesh");
    ComponentRegistry::Add<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Add<TrailRenderer>("TrailRenderer");
    ComponentRegistry::Add<LineRenderer>("LineRenderer");
}

}  // namespace engine
