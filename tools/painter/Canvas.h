#pragma once
// A picture being painted: float RGBA pixels, rows from the top, and the few strokes the game's
// pictures are made of. Everything is a pure function of its arguments, so builds repeat exactly.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace painter {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(unsigned rgb, float alpha = 1);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Scaled(Rgba c, float k);  // rgb times k, alpha kept

// Smooth value noise in [0, 1] with a fixed seed; Fbm adds octaves of it.
float Noise(float x, float y, unsigned seed);
float Fbm(float x, float y, unsigned seed, int octaves = 4);
// A deterministic number in [0, 1) for the i-th scattered item.
float Scatter(unsigned i, unsigned seed);
float SmoothStep(float edge0, float edge1, float x);

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {});
    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Sets every pixel from its centre in picture units (u right, v down, both 0..1).
    void Paint(const std::function<Rgba(float u, float v)>& shade);
    // Lays `c` over the pixel with coverage `amount` (times the colour's alpha).
    void Blend(int x, int y, Rgba c, float amount = 1);
    // The same for pictures on a clear ground: straight alpha, so soft edges keep their colour.
    void BlendOver(int x, int y, Rgba c, float amount = 1);
    // Copies `source` with its top-left at (x, y).
    void Place(const Canvas& source, int x, int y);
    // A disc centred at (cx, cy) in pixels with an edge `soft` pixels wide.
    void Disc(float cx, float cy, float radius, Rgba c, float soft = 1.5f);
    // A ring of `width` pixels.
    void Ring(float cx, float cy, float radius, float width, Rgba c, float soft = 1.5f);
    // A rectangle with rounded corners, filled.
    void RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c, float soft = 1.5f);
    // Darkens towards the edges by up to `strength`.
    void Vignette(float strength);

    // An 8-bit RGBA PNG; the error text, empty on success.
    std::string SavePng(const std::filesystem::path& file) const;

private:
    template <class Coverage>
    void Shape(float x0, float y0, float x1, float y1, Rgba c, Coverage coverage);
    int width_, height_;
    std::vector<Rgba> pixels_;
};

}  // namespace painter
