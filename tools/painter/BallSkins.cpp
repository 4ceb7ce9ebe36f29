/*
 * Works out the colour of a ball's surface at a point and uses it in two ways: spread flat as a
 * picture that wraps a sphere, and shaded on a drawn sphere for an icon. Both go through Surface,
 * so a changed pattern shows in the skin and in its icon. The model name picks the branch there,
 * and a name without a branch gives plain white, which leaves the colour to the tint.
 */
#include "BallSkins.h"

#include <algorithm>
#include <cmath>

namespace painter {
namespace {

constexpr float kTau = 6.2831853f;

// One light and dark cycle per unit of t, so a whole multiple of u meets itself at the seam; a
// smaller sharpness gives harder edges.
float Stripes(float t, float sharpness) {
    return SmoothStep(-sharpness, sharpness, std::sin(t * kTau));
}

// Brightness of a skin at (u around, v from the top); colour only for the gold and planet skins.
Rgba Surface(const std::string& model, float u, float v) {
    const Rgba white = Hex(0xFFFFFF);
    if (model == "ballCandy") {
        // Twisted stripes, like a hard sweet.
        float k = Stripes(u * 6 + v * 2, 0.25f);
        return Mix(Hex(0xFFFFFF), Hex(0xB8B0C8), k);
    }
    if (model == "ballWood") {
        float grain = Fbm(u * 3, v * 14, 5, 4);
        float rings = 0.5f + 0.5f * std::sin((v * 9 + grain * 4) * kTau);
        return Mix(Hex(0xF2DCC0), Hex(0x9C7650), rings * 0.7f + Fbm(u * 40, v * 4, 9, 3) * 0.3f);
    }
    if (model == "ballMarble") {
        float turbulence = Fbm(u * 6, v * 3, 17, 5);
        float vein = std::fabs(std::sin((u * 4 + v * 3 + turbulence * 4) * kTau));
        float cloud = Fbm(u * 8, v * 4, 19, 4);
        // The vein value falls to zero where the sine changes sign, so the dark colour shows as
        // thin lines there and the cloudy light tones fill the rest.
        return Mix(Hex(0x3C3646), Mix(Hex(0xC8C0D0), white, cloud), SmoothStep(0.0f, 0.3f, vein));
    }
    if (model == "ballMetal") {
        // Machined rings round the axis, brushed across.
        float rings = 0.5f + 0.5f * std::sin(v * 28 * kTau);
        float brush = Fbm(u * 2, v * 90, 23, 3);
        return Mix(Hex(0x70747E), Hex(0xF4F6FA), rings * 0.55f + brush * 0.45f);
    }
    if (model == "ballGlass") {
        // Facets: a diamond grid with dark edges and light centres.
        float a = std::fabs(std::fmod(u * 10 + v * 5, 1.0f) - 0.5f);
        // fmod keeps the sign of its input, so the + 10 holds it positive: at u = 0, v = 1 the sum
        // is 5, not -5.
        float b = std::fabs(std::fmod(u * 10 - v * 5 + 10, 1.0f) - 0.5f);
        float edge = SmoothStep(0.36f, 0.48f, std::max(a, b));
        return Mix(white, Hex(0x5A6A8A), edge);
    }
    if (model == "ballNeon") {
        // A dark shell with glowing bands.
        float band = SmoothStep(0.75f, 0.95f, std::fabs(std::sin(v * 3.5f * kTau)));
        return Mix(Hex(0x2A2A38), white, band);
    }
    if (model == "ballPlanet") {
        float bands = Fbm(u * 2, v * 18, 31, 4);
        Rgba p = Mix(Hex(0xF8EEDC), Hex(0xB89070), SmoothStep(0.35f, 0.75f, bands));
        // A storm spot.
        float du = (u - 0.7f) * 2, dv = (v - 0.6f) * 4;
        // The edges are given in reverse, so the spot is solid within 0.2 of its centre and gone
        // at 0.35.
        p = Mix(p, Hex(0xC86A50), SmoothStep(0.35f, 0.2f, std::sqrt(du * du + dv * dv)));
        return p;
    }
    if (model == "ballGold") {
        float sheen = Fbm(u * 4, v * 8, 41, 4);
        return Mix(Hex(0xE8B84A), Hex(0xFFF1B8), sheen);
    }
    return white;
}

}  // namespace

const std::vector<std::string>& BallSkinModels() {
    static const std::vector<std::string> models = {"ballCandy", "ballWood", "ballMarble", "ballMetal",
                                                    "ballGlass", "ballNeon", "ballPlanet", "ballGold"};
    return models;
}

Canvas PaintBallSkin(const std::string& model) {
    Canvas c(256, 128);
    c.Paint([&](float u, float v) { return Surface(model, u, v); });
    // The gold specks go on the flat picture and not into Surface, so a lit ball is drawn without
    // them.
    if (model == "ballGold")
        for (unsigned i = 0; i < 40; ++i)
            c.Disc(Scatter(i, 3) * 256, Scatter(i, 4) * 128, 1.2f + Scatter(i, 5) * 1.5f, Hex(0xFFFFFF), 1);
    return c;
}

void PaintLitBall(Canvas& c, float cx, float cy, float r, const std::string& model, Rgba tint) {
    // The squared length is 0.2025 + 0.3025 + 0.49 = 0.995, close enough to 1 to use the vector
    // without normalising it.
    const float lx = -0.45f, ly = -0.55f, lz = 0.7f;  // towards the light, from the upper left
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)), x1 = std::min(c.width(), static_cast<int>(cx + r + 2));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)), y1 = std::min(c.height(), static_cast<int>(cy + r + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r, d = nx * nx + ny * ny;
            // The rim fades over one pixel: with r = 50, a pixel centre 50.25 away gets 0.25.
            float coverage = std::clamp((1 - std::sqrt(d)) * r + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            float nz = std::sqrt(std::max(0.0f, 1 - d));
            // Where this point of the sphere is on the skin picture.
            float u = 0.75f + std::atan2(nx, nz) / kTau, v = std::acos(std::clamp(-ny, -1.0f, 1.0f)) / 3.14159265f;
            // The middle of the ball falls on u = 0.75 and the visible half runs from 0.5 to 1;
            // floor wraps the right rim back to 0.
            Rgba skin = Surface(model, u - std::floor(u), v);
            float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            float hx = lx, hy = ly, hz = lz + 1, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 40.0f);
            // The highlight is added after the tint, so it stays white; sums above 1 are kept
            // until the PNG is written.
            Rgba p{skin.r * tint.r * (0.45f + 0.7f * diffuse) + spec, skin.g * tint.g * (0.45f + 0.7f * diffuse) + spec,
                   skin.b * tint.b * (0.45f + 0.7f * diffuse) + spec, 1};
            c.Blend(x, y, p, coverage);
        }
}

Canvas PaintBallIcon(const std::string& model, Rgba tint) {
    const int size = 128;
    Canvas c(size, size, {0, 0, 0, 0});
    PaintLitBall(c, size / 2.0f, size / 2.0f, size * 0.42f, model, tint);
    return c;
}

}  // namespace painter
