#include "engine/render/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/Font.h"

namespace engine {
namespace {

// What a pixel with nothing within reach reads (plus a little). Sixteen bits hold every reach an
// outline can have (64 + 1 pixels): twice its square stays below kFar, kFar plus it below 2^15.
constexpr int16_t kFar = 1 << 14;
constexpr int kMaxReach = 65;

// Squared distance from each pixel to the nearest pixel where `inside` is set, exact within `reach`:
// the distance down each column first (both ways), then the best of the 2 * reach + 1 columns
// around along each row. Both passes run along rows, so they stream through memory.
std::vector<int16_t> NearSquaredDistances(int width, int height, const std::vector<uint8_t>& inside, int reach) {
    reach = std::min(reach, kMaxReach);
    const size_t w = static_cast<size_t>(width);
    std::vector<int16_t> column(w * height);
    std::vector<int16_t> run(w, kFar);  // rows since the last inside pixel, capped
    auto capped = [&](int16_t steps) { return static_cast<int16_t>(steps > reach ? kFar : steps * steps); };
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = &inside[y * w];
        int16_t* out = &column[y * w];
        for (size_t x = 0; x < w; ++x) {
            run[x] = in[x] ? int16_t{0} : std::min<int16_t>(run[x] + 1, kFar);
            out[x] = capped(run[x]);
        }
    }
    std::fill(run.begin(), run.end(), kFar);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* in = &inside[y * w];
        int16_t* out = &column[y * w];
        for (size_t x = 0; x < w; ++x) {
            run[x] = in[x] ? int16_t{0} : std::min<int16_t>(run[x] + 1, kFar);
            out[x] = std::min(out[x], capped(run[x]));
        }
    }
    std::vector<int16_t> result(column);
    for (int y = 0; y < height; ++y) {
        const int16_t* c = &column[y * w];
        int16_t* out = &result[y * w];
        for (int dx = 1; dx <= reach && dx < width; ++dx) {
            const int16_t step = static_cast<int16_t>(dx * dx);
            for (int x = 0; x + dx < width; ++x) out[x] = std::min<int16_t>(out[x], c[x + dx] + step);
            for (int x = dx; x < width; ++x) out[x] = std::min<int16_t>(out[x], c[x - dx] + step);
        }
    }
    return result;
}

// Grows coverage by a disc of `radius` pixels with a soft rim: the outline's shape. Each pixel takes
// the largest coverage times weight over the disc, weight = clamp(radius + 0.5 - distance). Full
// ink's best is its nearest pixel (a distance map); the few partly covered pixels at the glyphs'
// edges spread their own weighted coverage over the part of the disc full ink does not settle. The
// same pixels as trying every tap at every pixel, in a fraction of the time.
GlyphCoverage Dilate(const GlyphCoverage& in, float radius, int pad) {
    GlyphCoverage out;
    out.width = in.width + 2 * pad;
    out.height = in.height + 2 * pad;
    const size_t w = static_cast<size_t>(out.width);
    const int r = static_cast<int>(std::ceil(radius));
    auto weightAt = [&](int32_t squared) {
        return Mathf::Clamp01(radius + 0.5f - std::sqrt(static_cast<float>(squared)));
    };

    std::vector<uint8_t> full(w * out.height, 0);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) full[(y + pad) * w + x + pad] = in.alpha[y * in.width + x] == 255;
    // Every tap of the disc lies within `pad` pixels, so that is as far as distances need to be exact.
    const auto toFull = NearSquaredDistances(out.width, out.height, full, pad);
    std::vector<float> fullWeight(static_cast<size_t>(pad) * pad + 1);
    for (size_t d = 0; d < fullWeight.size(); ++d) fullWeight[d] = 255 * weightAt(static_cast<int32_t>(d));
    std::vector<float> best(toFull.size());
    for (size_t at = 0; at < best.size(); ++at)
        best[at] = toFull[at] < static_cast<int>(fullWeight.size()) ? fullWeight[toFull[at]] : 0.0f;

    // The disc's weights, a row of 2r + 1 for each dy.
    const int span = 2 * r + 1;
    std::vector<float> disc(static_cast<size_t>(span) * span);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) disc[(dy + r) * span + dx + r] = weightAt(dx * dx + dy * dy);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const uint8_t coverage = in.alpha[y * in.width + x];
            if (coverage == 0 || coverage == 255) continue;
            // Where full ink lies `near` away, it already gives full weight to every pixel within
            // radius - 0.5 - near of this one, which this pixel cannot beat: only the rim beyond is
            // walked (a tap more changes nothing, so each row's inner edge may err inwards).
            const int nearSquared = toFull[(y + pad) * w + x + pad];
            const float covered = nearSquared < kFar ? radius - 0.5f - std::sqrt(static_cast<float>(nearSquared)) : -1;
            const float c = coverage;
            for (int dy = -r; dy <= r; ++dy) {
                const float inner2 = covered * covered - static_cast<float>(dy * dy);
                const int inner = covered > 0 && inner2 > 0 ? static_cast<int>(std::sqrt(inner2)) : 0;
                const float* weights = &disc[(dy + r) * span + r];
                float* row = &best[(y + pad - dy) * w + x + pad];
                auto spread = [&](int from, int to) {
                    for (int dx = from; dx <= to; ++dx) row[-dx] = std::max(row[-dx], c * weights[dx]);
                };
                if (inner == 0) {
                    spread(-r, r);
                } else {
                    spread(-r, -inner);
                    spread(inner, r);
                }
            }
        }
    out.alpha.resize(best.size());
    for (size_t at = 0; at < best.size(); ++at) out.alpha[at] = static_cast<uint8_t>(best[at] + 0.5f);
    return out;
}

// One pixel of fill over outline, straight alpha; false where nothing shows.
bool Mix(uint8_t fillCoverage, uint8_t outlineCoverage, const TextStyle& style, Color32& pixel) {
    float fa = fillCoverage / 255.0f * style.fill.a;
    float oa = outlineCoverage / 255.0f * style.outline.a;
    float a = fa + oa * (1 - fa);
    if (a <= 0) return false;
    auto mix = [&](float f, float o) { return (f * fa + o * oa * (1 - fa)) / a; };
    pixel = Color32::From({mix(style.fill.r, style.outline.r), mix(style.fill.g, style.outline.g),
                           mix(style.fill.b, style.outline.b), a});
    return true;
}

// Fill over outline. Away from the glyphs' edges the fill is none or full, so the colour there
// depends on the outline's coverage alone and comes from a table.
Image Compose(const GlyphCoverage& fill, const GlyphCoverage& outline, int pad, const TextStyle& style) {
    Image image(outline.width, outline.height);
    struct Entry {
        Color32 pixel;
        bool shows = false;
    };
    Entry noFill[256], fullFill[256];
    for (int o = 0; o < 256; ++o) {
        noFill[o].shows = Mix(0, static_cast<uint8_t>(o), style, noFill[o].pixel);
        fullFill[o].shows = Mix(255, static_cast<uint8_t>(o), style, fullFill[o].pixel);
    }
    uint8_t* out = image.data();
    for (int y = 0; y < image.height(); ++y) {
        const int fy = y - pad;
        const uint8_t* fillRow =
            fy >= 0 && fy < fill.height ? &fill.alpha[static_cast<size_t>(fy) * fill.width] : nullptr;
        for (int x = 0; x < image.width(); ++x) {
            const int fx = x - pad;
            const uint8_t f = fillRow && fx >= 0 && fx < fill.width ? fillRow[fx] : 0;
            const uint8_t o = outline.alpha[static_cast<size_t>(y) * outline.width + x];
            Color32 pixel;
            bool shows;
            if (f == 0 || f == 255) {
                const Entry& e = f == 0 ? noFill[o] : fullFill[o];
                pixel = e.pixel;
                shows = e.shows;
            } else {
                shows = Mix(f, o, style, pixel);
            }
            if (!shows) continue;
            uint8_t* p = out + (static_cast<size_t>(y) * image.width() + x) * 4;
            p[0] = pixel.r;
            p[1] = pixel.g;
            p[2] = pixel.b;
            p[3] = pixel.a;
        }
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
    // The size comes from the glyphs' layout alone; they are drawn once, at the size that fits.
    const float fontSize = std::min(style.fontSize, 1024.0f);
    const auto [textWidth, textHeight] = font->Measure(text, fontSize);
    const int pad = OutlinePad(style);
    float fit = std::min(
        {1.0f, static_cast<float>(width) / (textWidth + 2 * pad), static_cast<float>(height) / (textHeight + 2 * pad)});
    TextStyle fitted = style;
    if (fit < 1.0f) {
        fitted.fontSize = style.fontSize * fit;
        fitted.outlineWidth = style.outlineWidth * fit;
    }
    Image label = Outlined(font->Rasterize(text, std::min(fitted.fontSize, 1024.0f)), fitted);
    // Centre the ink, not the advance box: "1" and "K" carry uneven side bearings.
    const int lw = label.width(), lh = label.height();
    const uint8_t* pixels = label.data();
    auto alpha = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * lw + x) * 4 + 3]; };
    int minX = lw, maxX = -1;
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x)
            if (alpha(x, y) > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    if (maxX < 0) return out;
    const int ox = (width - (maxX + minX + 1)) / 2, oy = (height - lh) / 2;
    uint8_t* target = out.data();
    for (int y = std::max(0, -oy); y < lh && oy + y < height; ++y)
        for (int x = std::max(0, -ox); x < lw && ox + x < width; ++x)
            if (alpha(x, y) > 0)
                std::memcpy(target + (static_cast<size_t>(oy + y) * width + ox + x) * 4,
                            pixels + (static_cast<size_t>(y) * lw + x) * 4, 4);
    return out;
}

}  // namespace engine
