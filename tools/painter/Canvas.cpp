/*
 * Provides the colour arithmetic, the repeatable noise and the pixel strokes that the painters
 * build on, and compiles the stb PNG writer into the program. The noise functions all rest on one
 * integer hash, so equal arguments give equal pictures. Disc, Ring and RoundRect each describe
 * their outline as a coverage function; Shape evaluates it over a clipped box and hands each pixel
 * to Blend. Colours are floats that may leave the 0 to 1 range while painting, and SavePng clamps
 * them.
 */
#include "Canvas.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace painter {
namespace {

float Clamp01(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Works in unsigned arithmetic, where overflow wraps by definition and negative coordinates
// convert cleanly.
uint32_t Hash(int x, int y, unsigned seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, unsigned seed) {
    // Twenty-four bits fit a float exactly, so the largest result stays just below 1 instead of
    // rounding up to it.
    return (Hash(x, y, seed) & 0xffffff) / float(0x1000000);
}

}  // namespace

Rgba Hex(unsigned rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    // Clamping lets callers pass a weight above 1, such as a strength times a factor, without
    // overshooting b.
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Scaled(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// edge0 may be the larger one, which turns the ramp round, but the two must differ because their
// difference is the divisor.
float SmoothStep(float edge0, float edge1, float x) {
    float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

float Noise(float x, float y, unsigned seed) {
    // floor, unlike a plain cast, also rounds down below zero, so the fractions stay between 0 and
    // 1 there.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float top = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * fx;
    float bottom = Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

float Fbm(float x, float y, unsigned seed, int octaves) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x, y, seed + i) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        weight *= 0.5f;
    }
    // Dividing by the summed weights (0.9375 for four octaves) restores the full range; it needs
    // at least one octave.
    return sum / total;
}

float Scatter(unsigned i, unsigned seed) {
    return Lattice(static_cast<int>(i), 7919, seed);
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// Each result is stored before the next call, so a shade function may read its own pixel of this
// canvas, but pixels in earlier rows are already repainted.
void Canvas::Paint(const std::function<Rgba(float, float)>& shade) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_[static_cast<size_t>(y) * width_ + x] = shade((x + 0.5f) / width_, (y + 0.5f) / height_);
}

// Points off the canvas are dropped, so strokes may run over the edge. The colour moves towards c
// without regard to the ground's alpha, which is exact on an opaque ground.
void Canvas::Blend(int x, int y, Rgba c, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = Clamp01(amount) * c.a;
    Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
    d = {d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, d.a + (1 - d.a) * a};
}

void Canvas::BlendOver(int x, int y, Rgba c, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = Clamp01(amount) * c.a;
    // Leaving here keeps outA above zero for the division. Over a clear pixel, white at 0.5 stays
    // white with alpha 0.5.
    if (a <= 0) return;
    Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
    float outA = a + d.a * (1 - a);
    auto mix = [&](float src, float dst) { return (src * a + dst * d.a * (1 - a)) / outA; };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA};
}

// Overwrites the pixels, alpha included, with no blending; whatever falls outside is cut off, so x
// and y may be negative.
void Canvas::Place(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            int tx = x + sx, ty = y + sy;
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_)
                pixels_[static_cast<size_t>(ty) * width_ + tx] = source.at(sx, sy);
        }
}

// The box has to enclose all of the soft edge, since pixels outside it are not visited. One wholly
// off the canvas leaves the loops empty.
template <class Coverage>
void Canvas::Shape(float x0, float y0, float x1, float y1, Rgba c, Coverage coverage) {
    int xa = std::max(0, static_cast<int>(std::floor(x0))), xb = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
    int ya = std::max(0, static_cast<int>(std::floor(y0))), yb = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) Blend(x, y, c, coverage(x + 0.5f, y + 0.5f));
}

// Coverage is one half at the radius itself: with radius 10 and soft 2 it is 1 at distance 9 and 0
// at 11. soft must not be zero.
void Canvas::Disc(float cx, float cy, float radius, Rgba c, float soft) {
    Shape(cx - radius - soft, cy - radius - soft, cx + radius + soft, cy + radius + soft, c,
          [&](float x, float y) { return Clamp01((radius - std::hypot(x - cx, y - cy)) / soft + 0.5f); });
}

void Canvas::Ring(float cx, float cy, float radius, float width, Rgba c, float soft) {
    float reach = radius + width / 2 + soft;
    Shape(cx - reach, cy - reach, cx + reach, cy + reach, c, [&](float x, float y) {
        return Clamp01((width / 2 - std::fabs(std::hypot(x - cx, y - cy) - radius)) / soft + 0.5f);
    });
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c, float soft) {
    Shape(x0 - soft, y0 - soft, x1 + soft, y1 + soft, c, [&](float x, float y) {
        // Distance to the rectangle shrunk by the radius, minus the radius.
        float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
        // Between the inset sides both distances are 0 and coverage is radius / soft + 0.5, so a
        // radius of at least soft / 2 is needed for a solid inside.
        float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
        return Clamp01((radius - std::hypot(dx, dy)) / soft + 0.5f);
    });
}

void Canvas::Vignette(float strength) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float u = (x + 0.5f) / width_ * 2 - 1, v = (y + 0.5f) / height_ * 2 - 1;
            // Corners lie about 1.41 from the middle and get nearly the full strength; the middle
            // of a side, at distance 1, gets about 65 percent of it.
            float edge = SmoothStep(0.4f, 1.4f, std::sqrt(u * u + v * v));
            Rgba& p = pixels_[static_cast<size_t>(y) * width_ + x];
            p = Scaled(p, 1 - strength * edge);
        }
}

std::string Canvas::SavePng(const std::filesystem::path& file) const {
    std::vector<uint8_t> bytes(pixels_.size() * 4);
    auto q = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        bytes[i * 4] = q(pixels_[i].r);
        bytes[i * 4 + 1] = q(pixels_[i].g);
        bytes[i * 4 + 2] = q(pixels_[i].b);
        bytes[i * 4 + 3] = q(pixels_[i].a);
    }
    // The error code overload reports a failed directory through the returned text instead of an
    // exception.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return "cannot create " + file.parent_path().string() + ": " + error.message();
    if (!stbi_write_png(file.c_str(), width_, height_, 4, bytes.data(), width_ * 4))
        return "cannot write " + file.string();
    return "";
}

}  // namespace painter
