#include "engine/render/TextRaster.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

// Grows coverage by a disc of `radius` pixels: the outline's shape.
GlyphCoverage Dilate(const GlyphCoverage& in, float radius, int pad) {
    GlyphCoverage out;
    out.width = in.width + 2 * pad;
    out.height = in.height + 2 * pad;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r && best < 255; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    float weight = Mathf::Clamp01(radius + 0.5f - d);  // soft rim
                    if (weight <= 0) continue;
                    best = std::max(best, in.at(x - pad + dx, y - pad + dy) * weight);
                }
            out.alpha[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(best + 0.5f);
        }
    return out;
}

// Fill over outline, straight alpha.
Image Compose(const GlyphCoverage& fill, const GlyphCoverage& outline, int pad, const TextStyle& style) {
    Image image(outline.width, outline.height);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            float fa = fill.at(x - pad, y - pad) / 255.0f * style.fill.a;
            float oa = outline.at(x, y) / 255.0f * style.outline.a;
            float a = fa + oa * (1 - fa);
            if (a <= 0) continue;
            auto mix = [&](float f, float o) { return (f * fa + o * oa * (1 - fa)) / a; };
            image.Set(x, y,
                      Color32::From({mix(style.fill.r, style.outline.r), mix(style.fill.g, style.outline.g),
                                     mix(style.fill.b, style.outline.b), a}));
        }
    return image;
}

}  // namespace

Image RasterizeText(std::string_view text, const TextStyle& style) {
    auto font = style.font ? style.font : Font::Default();
    if (text.empty() || !font || !(style.fontSize > 0)) return Image(1, 1);
    GlyphCoverage fill = font->Rasterize(text, std::min(style.fontSize, 1024.0f));
    float width = std::clamp(style.outlineWidth, 0.0f, 64.0f);
    int pad = static_cast<int>(std::ceil(width)) + 1;
    GlyphCoverage outline;
    if (width > 0) {
        outline = Dilate(fill, width, pad);
    } else {
        outline.width = fill.width + 2 * pad;
        outline.height = fill.height + 2 * pad;
        outline.alpha.assign(static_cast<size_t>(outline.width) * outline.height, 0);
    }
    return Compose(fill, outline, pad, style);
}

Image RasterizeTextInto(std::string_view text, const TextStyle& style, int width, int height) {
    Image out(width, height);
    Image label = RasterizeText(text, style);
    if (out.empty() || label.empty()) return out;
    float fit =
        std::min({1.0f, static_cast<float>(width) / label.width(), static_cast<float>(height) / label.height()});
    if (fit < 1.0f) {
        TextStyle smaller = style;
        smaller.fontSize = style.fontSize * fit;
        smaller.outlineWidth = style.outlineWidth * fit;
        label = RasterizeText(text, smaller);
    }
    // Centre the ink, not the advance box: "1" and "K" carry uneven side bearings.
    int minX = label.width(), maxX = -1;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if (label.at(x, y).a > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    if (maxX < 0) return out;
    int ox = (width - (maxX + minX + 1)) / 2, oy = (height - label.height()) / 2;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if (label.at(x, y).a > 0) out.Set(ox + x, oy + y, label.at(x, y));
    return out;
}

}  // namespace engine
