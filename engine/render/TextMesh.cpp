/*
 * Draws a string into a texture and shows that texture on a quad hung from an anchor point.
 * Collect asks texture() for the label each time, and the label is rasterised again only when the
 * text, font or a style value differs from the last build. The quad's size follows from the
 * finished texture, so the texture has to be fetched before the placement is worked out.
 */
#include "engine/render/TextMesh.h"

#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/TextRaster.h"

namespace engine {
namespace {

std::shared_ptr<Material> TextMaterial() {
    static auto material = std::make_shared<Material>("Unlit/Transparent");
    return material;
}

// Must keep the order of TextAnchor, because LoadFields casts an index in this table to the enum.
const char* const kAnchorNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

}  // namespace

TextMesh::TextMesh() {
    SetSharedMaterial(TextMaterial());
}

std::shared_ptr<Texture2D> TextMesh::texture() {
    char style[160];
    std::snprintf(style, sizeof style, "|%d|%g %g %g %g|%g %g %g %g|%g|", fontSize, color.r, color.g, color.b, color.a,
                  outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a, outlineWidth);
    // Anything that changes the label's pixels has to be part of this key, or an outdated picture
    // would be kept.
    std::string key = text + style + font;
    if (texture_ && key == builtKey_) return texture_;
    TextStyle s{static_cast<float>(fontSize), color, outlineColor, outlineWidth,
                font.empty() ? nullptr : Font::Load(font)};
    // Created once and refilled later, so holders of the pointer see the new label.
    if (!texture_) texture_ = std::make_shared<Texture2D>(1, 1);
    Image label = RasterizeText(text, s);
    // Even sides put the quad's edges on whole pixels when the label is shown at its own size.
    if (label.width() % 2 || label.height() % 2) {
        // Only odd sides grow: 101 by 40 becomes 102 by 40, with the extra column on the right.
        Image even(label.width() + label.width() % 2, label.height() + label.height() % 2);
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x) even.Set(x, y, label.at(x, y));
        label = std::move(even);
    }
    texture_->SetPixels(std::move(label));
    texture_->name = "TextMesh " + text;
    builtKey_ = std::move(key);
    return texture_;
}

void TextMesh::Collect(DrawCollector& out, const Camera&) {
    if (text.empty()) return;
    auto tex = texture();
    // One texture pixel is a tenth of a unit at characterSize 1, so a 64 pixel line is 6.4 units
    // high.
    float unit = characterSize * 0.1f;
    float w = tex->width() * unit, h = tex->height() * unit;
    // Relies on the enum running row by row: MiddleRight is 5, giving column 2 and row 1, and an
    // offset of half a width to the left.
    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // The quad's centre relative to the anchor point.
    Vector3 offset{(1 - column) * w * 0.5f, (row - 1) * h * 0.5f, 0};
    const Transform* t = transform();
    // Read from the right: the quad is sized, shifted from its anchor, then placed by the object,
    // so rotation turns it about the anchor.
    Matrix4x4 model = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale()) * Matrix4x4::Translate(offset) *
                      Matrix4x4::Scale({w, h, 1});
    // White, because the fill and outline colours are already in the texture.
    out.Add({Mesh::Primitive("quad"), &DrawMaterial(*TextMaterial()), tex, model, Color::white(), sortingOrder,
             std::nullopt, nullptr});
}

void TextMesh::LoadFields(Fields& fields) {
    LoadMaterialFields(fields, false);
    fields("text", text);
    fields("fontSize", fontSize);
    fields("characterSize", characterSize);
    fields("color", color);
    fields("outlineColor", outlineColor);
    fields("outlineWidth", outlineWidth);
    fields("font", font);
    std::string anchorName;
    fields("anchor", anchorName);
    // A missing "anchor" keeps the current one; so does an unknown name, after an error is logged.
    if (anchorName.empty()) return;
    for (int i = 0; i < 9; ++i)
        if (anchorName == kAnchorNames[i]) {
            anchor = static_cast<TextAnchor>(i);
            return;
        }
    Log::Error("TextMesh: unknown anchor '" + anchorName + "'");
}

}  // namespace engine
