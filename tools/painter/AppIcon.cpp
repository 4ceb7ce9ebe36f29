/*
 * Paints the icon with positions and radii as fractions of its side, so one routine serves every
 * size.
 */
#include "AppIcon.h"

#include <algorithm>

#include "BallSkins.h"

namespace painter {

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes = {32, 48, 64, 128, 256};
    return sizes;
}

Canvas PaintAppIcon(int size) {
    const float s = static_cast<float>(size);
    Canvas c(size, size, {0, 0, 0, 0});
    // One pixel up to a side of 128, two at 256.
    const float soft = std::max(1.0f, s / 128);
    c.RoundRect(s * 0.04f, s * 0.04f, s * 0.96f, s * 0.96f, s * 0.18f, Hex(0x1C3D6E), soft);
    c.RoundRect(s * 0.09f, s * 0.09f, s * 0.91f, s * 0.91f, s * 0.14f, Hex(0x2B5A9E), soft);
    // Later balls cover earlier ones, so the yellow one overlaps the red.
    PaintLitBall(c, s * 0.34f, s * 0.66f, s * 0.19f, "ballBase", Hex(0xFF6B6B));
    PaintLitBall(c, s * 0.42f, s * 0.34f, s * 0.16f, "ballBase", Hex(0xFFA94D));
    PaintLitBall(c, s * 0.66f, s * 0.60f, s * 0.24f, "ballBase", Hex(0xFFD43B));
    return c;
}

}  // namespace painter
