/*
 * Draws a texture as one quad, sized from its pixels and placed by the object's transform.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

std::shared_ptr<Material> SpriteMaterial() {
    // Static, so the raw pointer to it that Collect hands out stays valid after the call.
    static auto material = std::make_shared<Material>("Sprites/Default");
    return material;
}

}  // namespace

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(SpriteMaterial());
}

void SpriteRenderer::Collect(DrawCollector& out, const Camera&) {
    if (!sprite || pixelsPerUnit <= 0) return;
    const Transform* t = transform();
    // A 200 by 100 picture at 100 pixels per unit gives 2 by 1; flipX turns the 2 into -2, which
    // mirrors the quad.
    Vector3 size{sprite->width() / pixelsPerUnit * (flipX ? -1.0f : 1.0f),
                 sprite->height() / pixelsPerUnit * (flipY ? -1.0f : 1.0f), 1};
    Matrix4x4 model = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale()) * Matrix4x4::Scale(size);
    out.Add({Mesh::Primitive("quad"), &DrawMaterial(*SpriteMaterial()), sprite, model, color, sortingOrder,
             std::nullopt, nullptr});
}

void SpriteRenderer::LoadFields(Fields& fields) {
    // False leaves "color" to the sprite's own tint instead of starting an inline material.
    LoadMaterialFields(fields, false);
    std::string path;
    fields("sprite", path);
    if (!path.empty()) sprite = Texture2D::Load(path);
    fields("pixelsPerUnit", pixelsPerUnit);
    fields("color", color);
    fields("flipX", flipX);
    fields("flipY", flipY);
}

}  // namespace engine
