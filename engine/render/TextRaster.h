#pragma once
// A label drawn on the CPU: filled text with an outline, as RGBA pixels. The same pixels in a
// window and headless; number textures and 3D text use it.
#include <memory>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

class Font;

struct TextStyle {
    float fontSize = 64;  // pixels a line
    Color fill = Color::white();
    Color outline = Color::black();
    float outlineWidth = 0;      // pixels; 0 draws no outline
    std::shared_ptr<Font> font;  // null: the default font
};

// Just large enough for the text, its outline and a pixel of clear border. Empty text (or no font
// at all) gives a 1x1 clear image.
Image RasterizeText(std::string_view text, const TextStyle& style);
// Centred in a picture of the given size, shrunk to fit when too wide or tall: number textures.
Image RasterizeTextInto(std::string_view text, const TextStyle& style, int width, int height);

}  // namespace engine
