#pragma once
// Registers the render components by the names templates use: MeshFilter, MeshRenderer, Camera,
// Light, SpriteRenderer, TextMesh, ParticleSystem, TrailRenderer, LineRenderer.
namespace engine {

void RegisterRenderComponents();

}  // namespace engine
