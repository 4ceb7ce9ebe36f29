/*
 * Draws a sprite into a box as one quad, as a partial fill or as nine slices. DrawSprite tints the
 * colour, mirrors the source rectangle for flips and then takes the first path that fits. A fill
 * method returns before the grid is looked at, so filled pictures are stretched whole. Tint also
 * gives other drawing code the same alpha and greying.
 */
#include "engine/gui/GImage.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GuiPainter.h"
#include "engine/render/Texture.h"

namespace engine::gui {

// Greyed objects are drawn dimmed: the shaders have no desaturation.
Color Tint(Color c, float alpha, bool grayed) {
    if (grayed) {
        // Pure red gives l = 0.18 and comes out as about (0.34, 0.14, 0.14): a fifth of the colour
        // is kept around a darkened grey.
        float l = (c.r * 0.3f + c.g * 0.59f + c.b * 0.11f) * 0.6f;
        return {l + (c.r - l) * 0.2f, l + (c.g - l) * 0.2f, l + (c.b - l) * 0.2f, c.a * alpha};
    }
    return {c.r, c.g, c.b, c.a * alpha};
}

void GImage::SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
}

void GImage::Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) {
    if (sprite_) DrawSprite(painter, *sprite_, toGlobal, {0, 0, width(), height()}, alpha, grayed);
}

void GImage::DrawSprite(GuiPainter& painter, const Sprite& sprite, const Affine& m, Rect box, float alpha,
                        bool grayed) const {
    if (!sprite.texture) return;
    const Color c = Tint(color, alpha, grayed);
    Rect px = sprite.rect;
    if (flipX) {
        // A negative width from the right edge mirrors the picture: x 10, width 30 becomes x 40,
        // width -30, and xMax() is then the old left edge, 10.
        px.x += px.width;
        px.width = -px.width;
    }
    if (flipY) {
        px.y += px.height;
        px.height = -px.height;
    }
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (fillMethod) {
        case FillMethod::Horizontal:
            painter.Image(sprite.texture, m, {box.x, box.y, box.width * amount, box.height},
                          {px.x, px.y, px.width * amount, px.height}, c);
            return;
        case FillMethod::Vertical:  // fills from the bottom up
            // Box and source are cut by the same share, so the picture is not squeezed: at 0.25 a
            // box 80 high shows its bottom 20.
            painter.Image(sprite.texture, m, {box.x, box.yMax() - box.height * amount, box.width, box.height * amount},
                          {px.x, px.yMax() - px.height * amount, px.width, px.height * amount}, c);
            return;
        case FillMethod::Radial360: {
            if (amount <= 0) return;
            // A fan from the centre, clockwise (or not) from the top, along the box's edge.
            const float tw = static_cast<float>(sprite.texture->width()),
                        th = static_cast<float>(sprite.texture->height());
            auto vertex = [&](float fx, float fy) {  // fx, fy in 0..1 across the box
                Vector2 p = m.Apply({box.x + box.width * fx, box.y + box.height * fy});
                // v is turned over, since the sprite's pixel rows count from the top and v from
                // the bottom.
                Vector2 uv{(px.x + px.width * fx) / tw, 1 - (px.y + px.height * fy) / th};
                return GuiVertex{p, uv, c};
            };
            auto edge = [](float angle) {  // a point on the unit box's edge, angle 0 at the top
                float dx = std::sin(angle), dy = -std::cos(angle);
                // Stretches the direction until its longer part is 0.5: 90 degrees lands on (1,
                // 0.5), and 45 degrees on the corner (1, 0).
                float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
                return Vector2{0.5f + dx * k, 0.5f + dy * k};
            };
            // A full turn takes 48 steps of 7.5 degrees, so the box's corners fall on step ends;
            // an amount of 0.25 takes 12.
            const int steps = std::max(1, static_cast<int>(std::ceil(amount * 48)));
            const float sweep = amount * 6.2831853f * (fillClockwise ? 1.0f : -1.0f);
            std::vector<GuiVertex> tris;
            for (int i = 0; i < steps; ++i) {
                Vector2 a = edge(sweep * i / steps), b = edge(sweep * (i + 1) / steps);
                tris.push_back(vertex(0.5f, 0.5f));
                tris.push_back(vertex(a.x, a.y));
                tris.push_back(vertex(b.x, b.y));
            }
            painter.Triangles(sprite.texture, tris);
            return;
        }
        case FillMethod::None: break;
    }
    if (!sprite.hasGrid() || (box.width == sprite.rect.width && box.height == sprite.rect.height)) {
        painter.Image(sprite.texture, m, box, px, c);
        return;
    }
    // Nine slices: corners keep their size (shrunk together when the box is too small).
    const auto& g = sprite.grid;
    // Borders of 20 and 20 in a box 20 wide give 0.5: corners of 10 and a middle column of width
    // 0. The inner max avoids dividing by zero when an axis has no borders.
    float sx = std::min(1.0f, box.width / std::max(1.0f, g[0] + g[2]));
    float sy = std::min(1.0f, box.height / std::max(1.0f, g[1] + g[3]));
    float xs[4] = {box.x, box.x + g[0] * sx, box.xMax() - g[2] * sx, box.xMax()};
    float ys[4] = {box.y, box.y + g[1] * sy, box.yMax() - g[3] * sy, box.yMax()};
    // The source cuts keep the full border size even when the corners shrink in the box. The sign
    // follows the flip, so the cuts still move inwards from both edges.
    float us[4] = {px.x, px.x + g[0] * (px.width < 0 ? -1 : 1), px.xMax() - g[2] * (px.width < 0 ? -1 : 1), px.xMax()};
    float vs[4] = {px.y, px.y + g[1] * (px.height < 0 ? -1 : 1), px.yMax() - g[3] * (px.height < 0 ? -1 : 1),
                   px.yMax()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            painter.Image(sprite.texture, m, {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                          {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}, c);
}

}  // namespace engine::gui
