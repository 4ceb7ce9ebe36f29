#include "engine/render/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Font.h"

namespace engine {
namespace {

struct Tap {
    int dx, dy;
    float weight, distance;
};

// The disc's offsets with their soft-rim weights, farthest first.
std::vector<Tap> DiscTaps(float radius) {
    std::vector<Tap> taps;
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            float weight = Mathf::Clamp01(radius + 0.5f - d);
            if (weight > 0) taps.push_back({dx, dy, weight, d});
        }
    std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.distance > b.distance; });
    return taps;
}

constexpr int64_t kFar = int64_t{1} << 40;  // no such pixel at all

// Squared distance from each pixel to the nearest pixel where `inside` holds, exact: one pass down
// the columns, then the lower envelope of parabolas along each row (Felzenszwalb and Huttenlocher).
std::vector<int64_t> SquaredDistances(int width, int height, const std::function<bool(int, int)>& inside) {
    std::vector<int64_t> column(static_cast<size_t>(width) * height, kFar);
    for (int x = 0; x < width; ++x) {
        int64_t last = -1;
        for (int y = 0; y < height; ++y) {
            if (inside(x, y)) last = y;
            if (last >= 0) column[static_cast<size_t>(y) * width + x] = (y - last) * (y - last);
        }
        last = -1;
        for (int y = height - 1; y >= 0; --y) {
            if (inside(x, y)) last = y;
            int64_t& d = column[static_cast<size_t>(y) * width + x];
            if (last >= 0) d = std::min(d, (last - y) * (last - y));
        }
    }
    std::vector<int64_t> out(column.size());
    std::vector<int> v(width);
    std::vector<double> z(width + 1);
    for (int y = 0; y < height; ++y) {
        const int64_t* f = &column[static_cast<size_t>(y) * width];
        int k = 0;
        v[0] = 0;
        z[0] = -1e300;
        z[1] = 1e300;
        auto meet = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
        for (int q = 1; q < width; ++q) {
            double cross = meet(q, v[k]);
            while (cross <= z[k]) cross = meet(q, v[--k]);
            v[++k] = q;
            z[k] = cross;
            z[k + 1] = 1e300;
        }
        k = 0;
        for (int q = 0; q < width; ++q) {
            while (z[k + 1] < q) ++k;
            const int64_t dx = q - v[k];
            out[static_cast<size_t>(y) * width + q] = f[v[k]] + dx * dx;
        }
    }
    return out;
}

// Grows coverage by a disc of `radius` pixels with a soft rim: the outline's shape. Each pixel takes
// the largest coverage times weight over the disc, weight = clamp(radius + 0.5 - distance). Full
// ink's best is its nearest pixel (a distance map); the few partly covered pixels at the glyphs'
// edges spread their own weighted coverage over the part of the disc full ink does not settle. The same pixels as
// trying every tap at every pixel, in a fraction of the time.
GlyphCoverage Dilate(const GlyphCoverage& in, float radius, int pad) {
    GlyphCoverage out;
    out.width = in.width + 2 * pad;
    out.height = in.height + 2 * pad;
    const std::vector<Tap> taps = DiscTaps(radius);
    auto source = [&](int x, int y) { return in.at(x - pad, y - pad); };
    const auto toFull = SquaredDistances(out.width, out.height, [&](int x, int y) { return source(x, y) == 255; });
    std::vector<float> best(toFull.size(), 0.0f);
    for (size_t at = 0; at < best.size(); ++at)
        if (toFull[at] < kFar)
            best[at] = 255 * Mathf::Clamp01(radius + 0.5f - std::sqrt(static_cast<float>(toFull[at])));
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const uint8_t coverage = in.at(x, y);
            if (coverage == 0 || coverage == 255) continue;
            // Where full ink lies `near` away, it already gives full weight to every pixel within
            // radius - 0.5 - near of this one, which this pixel cannot beat.
            const int64_t nearSquared = toFull[static_cast<size_t>(y + pad) * out.width + x + pad];
            const float near = nearSquared < kFar ? std::sqrt(static_cast<float>(nearSquared)) : 1e9f;
            const float covered = radius - 0.5f - near;
            for (const Tap& t : taps) {
                if (t.distance <= covered) break;
                const int tx = x + pad - t.dx, ty = y + pad - t.dy;
                if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                float& b = best[static_cast<size_t>(ty) * out.width + tx];
                b = std::max(b, coverage * t.weight);
            }
        }
    out.alpha.resize(best.size());
    for (size_t at = 0; at < best.size(); ++at) out.alpha[at] = static_cast<uint8_t>(best[at] + 0.5f);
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

int OutlinePad(const TextStyle& style) {
    return static_cast<int>(std::ceil(std::clamp(style.outlineWidth, 0.0f, 64.0f))) + 1;
}

// The label of text already rasterised as `fill`.
Image Outlined(const GlyphCoverage& fill, const TextStyle& style) {
    float width = std::clamp(style.outlineWidth, 0.0f, 64.0f);
    int pad = OutlinePad(style);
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

}  // namespace

Image RasterizeText(std::string_view text, const TextStyle& style) {
    auto font = style.font ? style.font : Font::Default();
    if (text.empty() || !font || !(style.fontSize > 0)) return Image(1, 1);
    return Outlined(font->Rasterize(text, std::min(style.fontSize, 1024.0f)), style);
}

Image RasterizeTextInto(std::string_view text, const TextStyle& style, int width, int height) {
    Image out(width, height);
    auto font = style.font ? style.font : Font::Default();
    if (out.empty() || text.empty() || !font || !(style.fontSize > 0)) return out;
    // The size comes from the glyphs alone; the outline is drawn once, at the size that fits.
    GlyphCoverage fill = font->Rasterize(text, std::min(style.fontSize, 1024.0f));
    const int pad = OutlinePad(style);
    float fit = std::min({1.0f, static_cast<float>(width) / (fill.width + 2 * pad),
                          static_cast<float>(height) / (fill.height + 2 * pad)});
    TextStyle fitted = style;
    if (fit < 1.0f) {
        fitted.fontSize = style.fontSize * fit;
        fitted.outlineWidth = style.outlineWidth * fit;
        fill = font->Rasterize(text, std::min(fitted.fontSize, 1024.0f));
    }
    Image label = Outlined(fill, fitted);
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
