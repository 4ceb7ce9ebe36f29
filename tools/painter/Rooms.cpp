/*
 * Paints the look of each room from one table of themes: two backgrounds, three barrier pieces and
 * a small icon. A folder name is looked up in the table, and the theme found supplies the colours,
 * the motif and the seed for everything after it. Backgrounds are built in a fixed order, gradient
 * first, then motif, then vignette, because the gradient replaces all pixels and the vignette has
 * to darken the motif too. The icon is sampled from the same full-size pictures, so it follows
 * changes to a theme.
 */
#include "Rooms.h"

#include <algorithm>
#include <cmath>

namespace painter {
namespace {

// Each value needs its own case in PaintMotif; without one a room shows just its gradient.
enum class Motif { Bokeh, Forest, Bubbles, Dunes, Sprinkles, Stars };

// The table fills these by position, so a reordered field changes the meaning of each row. The
// inner colours serve the field, the outer ones the scene around it, block the side pieces and
// accent the centre piece and some decorations. The seed is a base: PaintMotif adds small offsets
// to it to get separate random series for position, size and so on.
struct RoomTheme {
    std::string folder;
    Rgba innerTop, innerBottom, outerTop, outerBottom, block, accent;
    Motif motif;
    unsigned seed;
};

// Built once and not changed afterwards, so the pointers returned by Find stay valid until the
// program ends.
const std::vector<RoomTheme>& Themes() {
    static const std::vector<RoomTheme> themes = {
        {"Default", Hex(0x6A5ACD), Hex(0x3E3A8C), Hex(0x2A2260), Hex(0x15123A), Hex(0xB197FC), Hex(0xFFD43B),
         Motif::Bokeh, 11},
        {"Forest", Hex(0x8CCF7E), Hex(0x3F7F4A), Hex(0x2E5E3A), Hex(0x12301E), Hex(0xA47148), Hex(0xF4D35E),
         Motif::Forest, 23},
        {"Ocean", Hex(0x5BC0EB), Hex(0x1D5C96), Hex(0x1B4F8A), Hex(0x0A1F44), Hex(0x4DD0C8), Hex(0xFFE066),
         Motif::Bubbles, 37},
        {"Desert", Hex(0xF6C177), Hex(0xD08B4B), Hex(0xF28C38), Hex(0x8C3B1E), Hex(0xC98A4B), Hex(0x7FD1B9),
         Motif::Dunes, 41},
        {"Candy", Hex(0xFFC6E0), Hex(0xF58BBF), Hex(0xE86AA8), Hex(0x9C3D8F), Hex(0xFFFFFF), Hex(0x74C0FC),
         Motif::Sprinkles, 53},
        {"Space", Hex(0x2B2D6E), Hex(0x0F1030), Hex(0x10102A), Hex(0x03030C), Hex(0x8E9AAF), Hex(0xC77DFF),
         Motif::Stars, 67},
    };
    return themes;
}

// The match is exact, including case; callers have to handle the null for an unknown folder.
const RoomTheme* Find(const std::string& folder) {
    for (const RoomTheme& t : Themes())
        if (t.folder == folder) return &t;
    return nullptr;
}

void Gradient(Canvas& c, Rgba top, Rgba bottom) {
    c.Paint([&](float, float v) { return Mix(top, bottom, v); });
}

// The theme's decoration over a gradient; `strength` is how much it shows (the field stays calm).
void PaintMotif(Canvas& c, const RoomTheme& t, float strength) {
    // Positions, and most sizes, are fractions of the canvas, so one motif suits both the tall
    // field and the wide scene.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Rgba white = Hex(0xFFFFFF);
    switch (t.motif) {
        case Motif::Bokeh:
            for (unsigned i = 0; i < 40; ++i) {
                // On a canvas 400 wide the radius runs from 6 to 38 pixels, and the edge below
                // grows with it, so large spots are as blurred as small ones.
                float r = 6 + Scatter(i, t.seed + 2) * w * 0.08f;
                Rgba glow = Mix(white, t.accent, 0.3f);
                glow.a = strength * (0.5f + Scatter(i, t.seed + 3));
                c.Disc(Scatter(i, t.seed) * w, Scatter(i, t.seed + 1) * h, r, glow, r * 0.6f);
            }
            break;
        case Motif::Forest:
            // Pines in two rows at the bottom, fireflies above.
            for (int row = 0; row < 2; ++row)
                for (unsigned i = 0; i < 9; ++i) {
                    // Nine trees divided by 8 reach from one side to the other. The second row is
                    // shifted by half a gap, and being lower, darker and painted later it reads as
                    // the nearer one.
                    float cx = (i + 0.5f * row + Scatter(i, t.seed + row) * 0.4f) / 8 * w;
                    float base = h * (0.92f + 0.06f * row), tall = h * (0.25f + 0.12f * Scatter(i, t.seed + 5));
                    Rgba tree = Scaled(t.innerBottom, 0.55f - 0.15f * row);
                    for (int tier = 0; tier < 3; ++tier) {
                        // Tiers start 0.28 of the height apart but are 0.45 tall, so they overlap,
                        // and each is wider than the one above. The lowest ends at about the base:
                        // -0.44 + 0.45 = 0.01 of the height.
                        float top = base - tall * (1 - tier * 0.28f), half = tall * 0.28f * (1 + tier * 0.25f);
                        float bottom = top + tall * 0.45f;
                        for (int y = static_cast<int>(top); y < bottom; ++y) {
                            // The half width grows evenly from nothing at the tip to its full size
                            // at the bottom, which makes a triangle.
                            float spread = half * (y - top) / (bottom - top);
                            for (int x = static_cast<int>(cx - spread); x <= cx + spread; ++x)
                                c.Blend(x, y, tree, strength * 2.2f);
                        }
                    }
                }
            for (unsigned i = 0; i < 30; ++i)
                c.Disc(Scatter(i, t.seed + 9) * w, Scatter(i, t.seed + 10) * h * 0.7f, 2.5f, t.accent, 3);
            break;
        case Motif::Bubbles: {
            // Doubling the strength could pass 1, so the alpha is capped.
            const Rgba foam = Hex(0xFFFFFF, std::min(1.0f, strength * 2));
            for (unsigned i = 0; i < 45; ++i) {
                float r = 4 + Scatter(i, t.seed + 2) * w * 0.05f;
                float x = Scatter(i, t.seed) * w, y = Scatter(i, t.seed + 1) * h;
                // Bubbles with a radius under 10 would get a line thinner than 1.5 pixels, so the
                // width has that floor.
                c.Ring(x, y, r, std::max(1.5f, r * 0.15f), foam, 1.5f);
                c.Disc(x - r * 0.35f, y - r * 0.35f, r * 0.2f, foam, 1.5f);
            }
            for (int k = 0; k < 6; ++k)
                for (int x = 0; x < c.width(); ++x) {
                    // Twelve radians across the width make nearly two waves, and adding k shifts
                    // each line so they do not run in step.
                    float y = h * (0.15f + 0.15f * k) + std::sin(x / w * 12.0f + k) * h * 0.012f;
                    for (int d = -1; d <= 1; ++d) c.Blend(x, static_cast<int>(y) + d, white, strength * 0.6f);
                }
            break;
        }
        case Motif::Dunes:
            c.Disc(w * 0.72f, h * 0.2f, w * 0.11f, Hex(0xFFF3B0), w * 0.03f);
            for (int layer = 0; layer < 3; ++layer) {
                // Layers go from back to front: each is lower and darker, and fills down to the
                // bottom edge over the ones before it.
                Rgba sand = Mix(t.innerTop, t.outerBottom, 0.25f + 0.25f * layer);
                for (int x = 0; x < c.width(); ++x) {
                    float u = x / w;
                    float crest =
                        h * (0.62f + 0.12f * layer) + std::sin(u * (5 + layer * 2) + layer * 1.7f) * h * 0.05f;
                    for (int y = static_cast<int>(crest); y < c.height(); ++y) c.Blend(x, y, sand, strength * 2.5f);
                }
            }
            break;
        case Motif::Sprinkles: {
            const Rgba colours[] = {Hex(0xFFFFFF), Hex(0x74C0FC), Hex(0xFFE066), Hex(0x8CE99A), Hex(0xB197FC)};
            // The remainder by 5 here and in the dots below is the number of colours above, so all
            // three change together.
            for (unsigned i = 0; i < 70; ++i) {
                float x = Scatter(i, t.seed) * w, y = Scatter(i, t.seed + 1) * h;
                c.RoundRect(x, y, x + 10, y + 4, 2, colours[i % 5], 1);
            }
            for (unsigned i = 0; i < 25; ++i)
                c.Disc(Scatter(i, t.seed + 4) * w, Scatter(i, t.seed + 5) * h, 3 + Scatter(i, t.seed + 6) * 6,
                       colours[(i + 2) % 5], 1.5f);
            break;
        }
        case Motif::Stars: {
            // base is a copy taken before painting starts, so the clouds are mixed over the
            // untouched gradient. The min calls guard against u or v rounding up to the far edge.
            c.Paint([&, base = c](float u, float v) {
                Rgba p = base.at(std::min(static_cast<int>(u * w), c.width() - 1),
                                 std::min(static_cast<int>(v * h), c.height() - 1));
                float cloud = Fbm(u * 4, v * 4 * h / w, t.seed, 5);
                return Mix(p, t.accent, SmoothStep(0.45f, 0.85f, cloud) * strength * 2.5f);
            });
            for (unsigned i = 0; i < 160; ++i) {
                // Multiplying two random numbers favours small values, so most stars are tiny and
                // few come near the limit of 2.8 pixels.
                float r = 0.6f + Scatter(i, t.seed + 2) * Scatter(i, t.seed + 3) * 2.2f;
                c.Disc(Scatter(i, t.seed) * w, Scatter(i, t.seed + 1) * h, r, white, 1.2f);
            }
            break;
        }
    }
}

Canvas PaintInner(const RoomTheme& t) {
    Canvas c(280, 520);
    Gradient(c, t.innerTop, t.innerBottom);
    // The motif goes on a copy so that it can be mixed back at 35 percent as a whole, which also
    // dims strokes that ignore the strength, such as the fireflies.
    Canvas motif = c;
    PaintMotif(motif, t, 0.18f);
    // The decoration shows faintly so the balls stay the brightest things on the field.
    c.Paint([&](float u, float v) {
        // This reads the pixel about to be written, which Paint has not replaced yet.
        int x = std::min(static_cast<int>(u * c.width()), c.width() - 1);
        int y = std::min(static_cast<int>(v * c.height()), c.height() - 1);
        return Mix(c.at(x, y), motif.at(x, y), 0.35f);
    });
    c.Vignette(0.3f);
    return c;
}

Canvas PaintOuter(const RoomTheme& t) {
    Canvas c(400, 300);
    Gradient(c, t.outerTop, t.outerBottom);
    // Painted straight onto the gradient at about twice the field's strength, so the surroundings
    // are livelier than the field.
    PaintMotif(c, t, 0.35f);
    c.Vignette(0.45f);
    return c;
}

// A barrier piece: a rounded bar lit from above, with diagonal stripes on the side pieces.
Canvas PaintBlock(const RoomTheme& t, int width, bool centre) {
    const int height = 64;
    Rgba body = centre ? t.accent : t.block;
    Canvas c(width, height, Scaled(body, 0.55f));
    c.Paint([&](float u, float v) {
        Rgba p = Mix(Mix(body, Hex(0xFFFFFF), 0.35f), Scaled(body, 0.7f), v);
        if (!centre) {
            // The product u * width is formed first, so the division is not an integer one.
            // Stripes are spaced by the height, which keeps their width the same on pieces of any
            // length: 384 / 64 * 2.5 gives 15.
            float stripe = std::fmod(u * width / height * 2.5f + v * 1.2f, 1.0f);
            if (stripe < 0.5f) p = Scaled(p, 0.9f);
        }
        return p;
    });
    c.RoundRect(3, 3, width - 3.0f, height * 0.35f, 10, Hex(0xFFFFFF, 0.35f), 4);
    // A dark strip over the last six rows gives the bar its lower edge.
    for (int x = 0; x < width; ++x)
        for (int y = height - 6; y < height; ++y) c.Blend(x, y, Hex(0x000000), 0.25f);
    if (centre)
        for (int k = -1; k <= 1; ++k) {
            // On a piece 128 wide the studs sit at about 28, 64 and 100.
            float cx = width / 2.0f + k * width * 0.28f;
            c.Disc(cx, height / 2.0f, height * 0.14f, Scaled(body, 0.55f), 2);
        }
    return c;
}

}  // namespace

const std::vector<std::string>& RoomFolders() {
    // Taken from the theme table, so a new row there is listed here without further work, in the
    // same order.
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> names;
        for (const RoomTheme& t : Themes()) names.push_back(t.folder);
        return names;
    }();
    return folders;
}

std::vector<std::pair<std::string, Canvas>> PaintRoomSkin(const std::string& folder) {
    const RoomTheme* t = Find(folder);
    // An unknown folder gives an empty list, not an error.
    if (!t) return {};
    std::vector<std::pair<std::string, Canvas>> out;
    out.emplace_back("BgInner", PaintInner(*t));
    out.emplace_back("BackGround", PaintOuter(*t));
    out.emplace_back("center", PaintBlock(*t, 128, true));
    // Both sides get the same arguments and so come out as identical pictures.
    out.emplace_back("left", PaintBlock(*t, 384, false));
    out.emplace_back("right", PaintBlock(*t, 384, false));
    return out;
}

Canvas PaintRoomIcon(const std::string& folder) {
    const RoomTheme* t = Find(folder);
    Canvas icon(128, 128, {0, 0, 0, 0});
    // An unknown folder gives a fully clear icon.
    if (!t) return icon;
    Canvas outer = PaintOuter(*t), inner = PaintInner(*t), block = PaintBlock(*t, 384, false);
    // The factors below are tied to the sizes of the source pictures, since at() does not check
    // its range. The scene is 400 by 300, so the offset of 50 takes its middle square; a new size
    // in PaintOuter, PaintInner or PaintBlock needs new numbers here.
    icon.Paint([&](float u, float v) {
        // The field in the middle third, the scene around it, the barrier across the bottom.
        Rgba p = outer.at(static_cast<int>(u * 299) + 50, static_cast<int>(v * 299));
        // Stretches the span from 0.22 to 0.78 over the whole field: u = 0.5 gives 0.5 * 279,
        // column 139.
        if (u > 0.22f && u < 0.78f)
            p = inner.at(static_cast<int>((u - 0.22f) / 0.56f * 279), static_cast<int>(v * 519));
        // Comes last so that the barrier lies over both the field and the scene.
        if (v > 0.8f && v < 0.9f) p = block.at(static_cast<int>(u * 383), static_cast<int>((v - 0.8f) / 0.1f * 63));
        return p;
    });
    // Serves as a mask: starting from clear, its alpha equals the coverage of the rounded square.
    Canvas tile(128, 128, {0, 0, 0, 0});
    tile.RoundRect(2, 2, 126, 126, 18, Hex(0xFFFFFF), 1.5f);
    icon.Paint([&](float u, float v) {
        int x = static_cast<int>(u * 128), y = static_cast<int>(v * 128);
        Rgba p = icon.at(x, y);
        // Replaces the alpha and leaves the colour alone, so the rounded corners fade out without
        // a dark or light fringe.
        p.a = tile.at(x, y).a;
        return p;
    });
    return icon;
}

}  // namespace painter
