/*
 * Paints the sprites of a JSON description, packs them on one page and writes an index of their
 * rectangles. PaintAtlas calls PaintSprite for each entry, which copies a ready picture, loads a
 * file or draws layers. A layer becomes a Shape, whose signed distance at a pixel gives the cover
 * for its shadow, fill and stroke. Failures come back as false with a text in `error`, and
 * PaintAtlas puts the sprite's name in front of those from PaintSprite. The output is filled after
 * everything has been painted and placed.
 */
#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace painter {

namespace {
using Json = nlohmann::ordered_json;

// `fx` and `fy` are fractions from 0 to 1 across the shape's box. Without a gradient `from` alone
// counts.
struct Fill {
    Rgba from, to;
    bool gradient = false, horizontal = false;
    Rgba At(float fx, float fy) const { return gradient ? Mix(from, to, horizontal ? fx : fy) : from; }
};

// Takes "#RRGGBB" or "#RRGGBBAA". "#FF000080" splits into 0xFF0000 and an alpha of 128 / 255,
// about 0.5. On failure `out` keeps its value, which the shadow's default colour relies on.
bool ParseColour(const Json& j, Rgba& out) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    if (s.size() == 7) out = Hex(v);
    else out = Hex(v >> 8, (v & 0xFF) / 255.0f);
    return true;
}

// A string is a plain colour, an object a gradient that needs both ends. It runs from top to
// bottom unless "dir" is "h".
bool ParseFill(const Json& j, Fill& out) {
    if (ParseColour(j, out.from)) {
        out.to = out.from;
        return true;
    }
    if (j.is_object() && ParseColour(j.value("from", Json()), out.from) && ParseColour(j.value("to", Json()), out.to)) {
        out.gradient = true;
        out.horizontal = j.value("dir", "v") == "h";
        return true;
    }
    return false;
}

float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// On failure `a` and `b` stay as they are, so callers put their defaults there first.
bool Pair(const Json& j, const char* key, float& a, float& b) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    a = (*it)[0].get<float>();
    b = (*it)[1].get<float>();
    return true;
}

// Signed distance (pixels, negative inside) of one shape; the shape's box for gradients.
struct Shape {
    std::string kind;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0, width = 0, inner = 0;
    float cx = 0, cy = 0, ax = 0, ay = 0, bx = 0, by = 0;
    std::vector<std::pair<float, float>> points;

    float Distance(float x, float y) const {
        if (kind == "rect" || kind == "roundRect") {
            // The radius is capped at half the shorter side: a 100 x 20 box with radius 16 gets r
            // = 10, hx = 40 and hy = 0, a pill.
            float r = std::min(radius, std::min(x1 - x0, y1 - y0) * 0.5f);
            float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
            float qx = std::fabs(x - (x0 + x1) * 0.5f) - hx, qy = std::fabs(y - (y0 + y1) * 0.5f) - hy;
            // The first term measures outside the inner box, the second is negative inside it, and
            // taking off r rounds the corners. In the middle of that pill this gives 0 + 0 - 10 =
            // -10.
            return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
        }
        if (kind == "circle") return std::hypot(x - cx, y - cy) - radius;
        // The band lies on both sides of the radius: radius 20 and width 4 cover 18 to 22.
        if (kind == "ring") return std::fabs(std::hypot(x - cx, y - cy) - radius) - width * 0.5f;
        if (kind == "line") {
            float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            // Clamping t to the segment gives the line round ends. A line of no length has t = 0
            // and becomes a dot.
            float t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f) : 0;
            return std::hypot(x - (ax + dx * t), y - (ay + dy * t)) - width * 0.5f;
        }
        // polygon, star: distance to the edges, signed by the even-odd rule.
        float best = 1e9f;
        bool inside = false;
        // `j` starts at the last point, so the closing edge is included. There must be at least
        // one point; ReadShape sees to that with three or more for a polygon and six or more for a
        // star.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            auto [px, py] = points[i];
            auto [qx, qy] = points[j];
            float ex = qx - px, ey = qy - py, len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? std::clamp(((x - px) * ex + (y - py) * ey) / len2, 0.0f, 1.0f) : 0;
            best = std::min(best, std::hypot(x - (px + ex * t), y - (py + ey * t)));
            // An edge counts when its ends lie on different sides of y, so qy - py cannot be 0 in
            // the division. Each crossing to the right of the point flips `inside`.
            if (((py > y) != (qy > y)) && (x < (qx - px) * (y - py) / (qy - py) + px)) inside = !inside;
        }
        return inside ? -best : best;
    }
};

// Checks a layer's fields and fills in defaults. The form `return error = text, false` sets the
// message and returns false.
bool ReadShape(const Json& layer, float w, float h, Shape& s, std::string& error) {
    s.kind = layer.value("shape", "");
    s.x0 = 0;
    s.y0 = 0;
    s.x1 = w;
    s.y1 = h;
    // Circle, ring, star and polygon replace this box below. A line keeps it, so its gradient runs
    // over the whole picture unless "rect" says otherwise.
    if (auto r = layer.find("rect"); r != layer.end()) {
        if (!r->is_array() || r->size() != 4) return error = "'rect' needs [x0, y0, x1, y1]", false;
        s.x0 = (*r)[0].get<float>();
        s.y0 = (*r)[1].get<float>();
        s.x1 = (*r)[2].get<float>();
        s.y1 = (*r)[3].get<float>();
    }
    s.radius = Num(layer, "radius", s.kind == "roundRect" ? 16 : 0);
    s.width = Num(layer, "width", 4);
    // The middle of the picture and half its shorter side are the defaults. The box is worked out
    // after both are final, since gradients are measured across it.
    if (s.kind == "circle" || s.kind == "ring" || s.kind == "star") {
        s.cx = w * 0.5f;
        s.cy = h * 0.5f;
        Pair(layer, "center", s.cx, s.cy);
        s.radius = Num(layer, "radius", std::min(w, h) * 0.5f);
        s.x0 = s.cx - s.radius;
        s.x1 = s.cx + s.radius;
        s.y0 = s.cy - s.radius;
        s.y1 = s.cy + s.radius;
    }
    if (s.kind == "line" && !(Pair(layer, "from", s.ax, s.ay) && Pair(layer, "to", s.bx, s.by)))
        return error = "a line needs 'from' and 'to'", false;
    if (s.kind == "star") {
        // "points" is a count here but a list for a polygon. Five points make ten corners 36
        // degrees apart, outer and inner in turn, starting straight up because y grows downwards.
        int n = std::clamp(static_cast<int>(Num(layer, "points", 5)), 3, 32);
        float inner = Num(layer, "inner", s.radius * 0.45f);
        for (int i = 0; i < n * 2; ++i) {
            float a = -1.5707963f + 3.14159265f * i / n;
            float r = i % 2 ? inner : s.radius;
            s.points.emplace_back(s.cx + std::cos(a) * r, s.cy + std::sin(a) * r);
        }
    }
    if (s.kind == "polygon") {
        auto p = layer.find("points");
        if (p == layer.end() || !p->is_array() || p->size() < 3)
            return error = "a polygon needs three points or more", false;
        for (const Json& pt : *p) {
            if (!pt.is_array() || pt.size() != 2) return error = "polygon points are [x, y]", false;
            s.points.emplace_back(pt[0].get<float>(), pt[1].get<float>());
        }
        // The box around the points, which a gradient needs.
        auto [minX, maxX] =
            std::minmax_element(s.points.begin(), s.points.end(), [](auto a, auto b) { return a.first < b.first; });
        auto [minY, maxY] =
            std::minmax_element(s.points.begin(), s.points.end(), [](auto a, auto b) { return a.second < b.second; });
        s.x0 = minX->first;
        s.x1 = maxX->first;
        s.y0 = minY->second;
        s.y1 = maxY->second;
    }
    static const char* kinds[] = {"rect", "roundRect", "circle", "ring", "line", "polygon", "star"};
    // Distance treats any kind it does not know as a polygon, so an unknown name must be stopped
    // here.
    if (std::find_if(std::begin(kinds), std::end(kinds), [&](const char* k) { return s.kind == k; }) == std::end(kinds))
        return error = "unknown shape '" + s.kind + "'", false;
    return true;
}

void DrawLayer(Canvas& c, const Shape& s, const Fill& fill, float offsetX, float offsetY, float soft) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Measured at the pixel's centre. Taking the offset off the point moves the shape by
            // that offset, and the gradient moves with it.
            float px = x + 0.5f - offsetX, py = y + 0.5f - offsetY;
            float d = s.Distance(px, py);
            // The edge fades over `soft` pixels, half on each side: with 1, d = -0.5 gives full
            // cover, 0 gives half and 0.5 none. `soft` must be above 0.
            float cover = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // A box without width or height gives 0 instead of a division by zero.
            float fx = s.x1 > s.x0 ? (px - s.x0) / (s.x1 - s.x0) : 0,
                  fy = s.y1 > s.y0 ? (py - s.y0) / (s.y1 - s.y0) : 0;
            c.BlendOver(x, y, fill.At(std::clamp(fx, 0.0f, 1.0f), std::clamp(fy, 0.0f, 1.0f)), cover);
        }
}

void DrawStroke(Canvas& c, const Shape& s, Rgba colour, float width) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // With width 3, d = 0 and d = -3 both give half cover, and d = -1.5 gives full cover.
            float d = s.Distance(x + 0.5f, y + 0.5f);
            // A band just inside the edge.
            float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(0.5f + d + width, 0.0f, 1.0f);
            if (cover > 0) c.BlendOver(x, y, colour, cover);
        }
}

// "painted" wins over "file", and "file" over "layers"; the first key found decides and the others
// are not read.
bool PaintSprite(const Json& sprite, const std::filesystem::path& folder, const PaintedPictures& pictures, Canvas& out,
                 std::string& error) {
    if (auto name = sprite.find("painted"); name != sprite.end()) {
        auto picture = name->is_string() ? pictures.find(name->get<std::string>()) : pictures.end();
        if (picture == pictures.end()) return error = "'painted' names no picture of the painter", false;
        out = *picture->second;
        return true;
    }
    if (auto file = sprite.find("file"); file != sprite.end()) {
        // Two dots anywhere in the name are refused, so "a..b.png" fails as well.
        if (!file->is_string() || file->get<std::string>().find("..") != std::string::npos)
            return error = "'file' must name a picture in the package folder", false;
        int w = 0, h = 0, n = 0;
        std::filesystem::path path = folder / file->get<std::string>();
        // The 4 asks for RGBA whatever the file holds, which the step of four bytes per pixel
        // below depends on. The pixels must be given back with stbi_image_free.
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!pixels) return error = "cannot read " + path.string(), false;
        out = Canvas(w, h, {0, 0, 0, 0});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
                out.BlendOver(x, y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, 1);
            }
        stbi_image_free(pixels);
        return true;
    }
    float w = 0, h = 0;
    if (!Pair(sprite, "size", w, h) || w < 1 || h < 1 || w > 2048 || h > 2048)
        return error = "'size' must be [width, height] from 1 to 2048", false;
    out = Canvas(static_cast<int>(w), static_cast<int>(h), {0, 0, 0, 0});
    auto layers = sprite.find("layers");
    if (layers == sprite.end() || !layers->is_array()) return error = "no 'layers'", false;
    for (const Json& layer : *layers) {
        Shape shape;
        if (!layer.is_object() || !ReadShape(layer, w, h, shape, error)) return false;
        // Shadow, fill and stroke are drawn in this order, each over the one before, and later
        // layers go over earlier ones.
        if (auto sh = layer.find("shadow"); sh != layer.end() && sh->is_object()) {
            float ox = 0, oy = 6;
            Pair(*sh, "offset", ox, oy);
            Fill shadow{Hex(0, 0.35f), Hex(0, 0.35f)};
            // Without a readable "color" the black at 0.35 set above stays.
            ParseColour(sh->value("color", Json()), shadow.from);
            shadow.to = shadow.from;
            // At least 1, as DrawLayer divides by this value.
            DrawLayer(out, shape, shadow, ox, oy, std::max(1.0f, Num(*sh, "blur", 6)));
        }
        Fill fill;
        if (auto f = layer.find("fill"); f != layer.end()) {
            if (!ParseFill(*f, fill)) return error = "'fill' is not a colour or a gradient", false;
            DrawLayer(out, shape, fill, 0, 0, 1);
        }
        if (auto st = layer.find("stroke"); st != layer.end()) {
            Rgba colour;
            if (!st->is_object() || !ParseColour(st->value("color", Json()), colour))
                return error = "'stroke' needs a colour", false;
            DrawStroke(out, shape, colour, Num(*st, "width", 3));
        }
    }
    return true;
}
}  // namespace

bool PaintAtlas(const std::string& description, const std::filesystem::path& folder, const PaintedPictures& pictures,
                AtlasPage& out, std::string& error) {
    Json root = Json::parse(description, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return error = "not a JSON object", false;
    if (root.value("version", 0) != 1) return error = "'version' must be 1", false;
    auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_array()) return error = "no 'sprites' list", false;

    // One finished picture. `grid` stays null when the sprite has none, and x and y are set by the
    // packing below.
    struct Painted {
        std::string name;
        Canvas canvas{1, 1};
        Json grid;
        int x = 0, y = 0;
    };
    std::vector<Painted> painted;
    for (const Json& s : *sprites) {
        Painted p;
        p.name = s.is_object() ? s.value("name", "") : "";
        if (p.name.empty()) return error = "a picture without a name", false;
        // Reading a value of the wrong JSON type throws, for example a text among the numbers of
        // "rect"; this turns it into the usual message.
        try {
            if (!PaintSprite(s, folder, pictures, p.canvas, error)) return error = p.name + ": " + error, false;
        } catch (const Json::exception& e) {
            return error = p.name + ": " + e.what(), false;
        }
        if (auto g = s.find("grid"); g != s.end()) p.grid = *g;
        painted.push_back(std::move(p));
    }
    // Shelves, tallest first, two pixels apart so filtering never bleeds between pictures.
    std::vector<Painted*> order;
    // The pointers are taken once `painted` has stopped growing, since a push_back could move its
    // elements. The stable sort keeps pictures of equal height in the order of the description.
    for (auto& p : painted) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->canvas.height() > b->canvas.height(); });
    int size = std::clamp(root.value("size", 1024), 64, 4096);
    int height = 0;  // the page is only as tall as its pictures need: the rest would be memory for nothing
    // Each try lays out all pictures anew on a page of twice the width: 1024, 2048, then 4096.
    for (;; size *= 2) {
        if (size > 4096) return error = "the pictures do not fit a 4096 x 4096 page", false;
        int x = 2, y = 2, shelf = 0;
        height = 4;
        bool fits = true;
        for (Painted* p : order) {
            // At size 64 two pictures of 30 x 30 do not share a shelf: the second would need 34 +
            // 30 + 2 = 66, so it goes to x = 2, y = 2 + 30 + 2 = 34.
            if (x + p->canvas.width() + 2 > size) {
                x = 2;
                y += shelf + 2;
                shelf = 0;
            }
            // The first test catches a picture too wide even for an empty shelf, the second one
            // that would pass the bottom of a square page.
            if (p->canvas.width() + 4 > size || y + p->canvas.height() + 2 > size) {
                fits = false;
                break;
            }
            p->x = x;
            p->y = y;
            x += p->canvas.width() + 2;
            shelf = std::max(shelf, p->canvas.height());
            // The lowest edge so far plus the margin; without pictures the height stays 4.
            height = std::max(height, y + p->canvas.height() + 2);
        }
        if (fits) break;
    }
    out.page = Canvas(size, height, {0, 0, 0, 0});
    Json index = {{"size", {size, height}}, {"sprites", Json::object()}};
    for (const Painted& p : painted) {
        // Goes through `painted`, not `order`, so the index follows the description rather than
        // the shelves.
        out.page.Place(p.canvas, p.x, p.y);
        Json entry = {{"rect", {p.x, p.y, p.canvas.width(), p.canvas.height()}}};
        if (!p.grid.is_null()) entry["grid"] = p.grid;
        index["sprites"][p.name] = std::move(entry);
    }
    out.index = index.dump(1);
    return true;
}

}  // namespace painter
