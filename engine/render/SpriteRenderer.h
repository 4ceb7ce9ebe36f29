#pragma once
// A picture on a quad in the object's XY plane: backgrounds. Its size is the picture's pixels
// divided by pixelsPerUnit; the pivot is its centre.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();
    std::shared_ptr<Texture2D> sprite;
    float pixelsPerUnit = 100;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    void Collect(DrawCollector& out, const Camera& camera) override;
    // "sprite": a texture path, "pixelsPerUnit", "color", "flipX", "flipY", and the Renderer fields.
    void LoadFields(Fields& fields) override;
};

}  // namespace engine
