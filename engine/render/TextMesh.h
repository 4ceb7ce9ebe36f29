#pragma once
// Text standing in the scene (room labels): drawn once into a texture with its outline, shown on
// a quad in the object's XY plane. A line is fontSize * characterSize / 10 world units high.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextMesh : public Renderer {
public:
    TextMesh();
    std::string text;
    int fontSize = 64;
    float characterSize = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();
    Color outlineColor = Color::black();
    float outlineWidth = 0;  // pixels at fontSize
    std::string font;        // a font name; empty: the default font

    // The label as drawn for the current text and style (rebuilt when they change).
    std::shared_ptr<Texture2D> texture();

    void Collect(DrawCollector& out, const Camera& camera) override;
    // "text", "fontSize", "characterSize", "anchor" ("UpperLeft" ... "LowerRight"), "color",
    // "outlineColor", "outlineWidth", "font", and the Renderer fields.
    void LoadFields(Fields& fields) override;

private:
    std::string builtKey_;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
