/*
 * Collects quads, triangles, texts and hosted objects in drawing order and turns them into draw
 * lists. Drawing calls work out stage positions, test them against the innermost clip and end in
 * Add, which merges them into batches by texture. Finish then walks the batches in order, filling
 * one pooled mesh for each flat batch and opening a separate list for each hosted object. Clips
 * must be pushed before the content they limit and popped after it.
 */
#include "engine/gui/GuiPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/TextPage.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::gui {

namespace {
// Reads v[0] unconditionally, so n must be at least 1.
Rect BoundsOf(const GuiVertex* v, size_t n) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
    // A new batch has empty bounds at the origin. Merging those with an area at (100, 100) would
    // stretch the bounds back to (0, 0) and cause needless overlap tests.
    if (a.width <= 0 && a.height <= 0) return b;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}
}  // namespace

GuiPainter::GuiPainter(TextPage& text, float contentScale, std::vector<std::shared_ptr<Mesh>>& meshPool)
    : text_(text), contentScale_(contentScale), meshPool_(meshPool) {}

void GuiPainter::Add(const std::shared_ptr<const Texture>& texture, const GuiVertex* v, size_t count, Rect area) {
    // The latest batch of the same texture takes it, unless something drawn after that batch
    // lies under it.
    Batch* target = nullptr;
    // Searches from the newest batch back. With batches A then B, a new quad of texture A joins A
    // if it misses B's areas; if it touches one, joining would draw it beneath B, so it gets a new
    // batch.
    for (size_t i = batches_.size(); i-- > 0;) {
        Batch& b = batches_[i];
        if (!b.hosted && b.texture == texture) {
            target = &b;
            break;
        }
        // The bounds are a cheap first test; the separate areas then decide, since the bounds also
        // cover the gaps between them. A hosted object has no recorded area, so nothing may be
        // moved past it.
        if (b.hosted || b.bounds.Overlaps(area)) {
            bool hit = b.hosted;
            for (const Rect& r : b.areas)
                if (r.Overlaps(area)) {
                    hit = true;
                    break;
                }
            if (hit) break;
        }
    }
    if (!target) {
        batches_.push_back({});
        target = &batches_.back();
        target->texture = texture;
    }
    // Appending keeps the drawing order within the batch, so overlap with the batch's own content
    // does no harm.
    target->vertices.insert(target->vertices.end(), v, v + count);
    target->areas.push_back(area);
    target->bounds = Union(target->bounds, area);
}

// Cuts the quad in place and returns false when it lies outside the clip. Corners must come in the
// order Image builds them, as the neighbour lookups depend on it.
bool GuiPainter::Clip(GuiVertex* q) const {
    if (clips_.empty()) return true;
    const Rect& c = clips_.back();
    Rect b = BoundsOf(q, 4);
    if (!b.Overlaps(c)) return false;
    // Axis-aligned quads are cut to the clip with their texture coordinates; others show whole.
    bool aligned = q[0].position.y == q[1].position.y && q[0].position.x == q[3].position.x;
    if (!aligned || b.width <= 0 || b.height <= 0) return true;
    for (int i = 0; i < 4; ++i) {
        GuiVertex& v = q[i];
        float nx = std::clamp(v.position.x, c.x, c.xMax()), ny = std::clamp(v.position.y, c.y, c.yMax());
        // Texture coordinates move with the position across the quad.
        const GuiVertex& ox = q[i ^ 1];  // the corner across in x (0<->1, 2<->3)
        const GuiVertex& oy = q[3 - i];  // the corner across in y (0<->3, 1<->2)
        // For a quad from x 0 to 100 with u from 0 to 1 and a clip starting at 25, the left
        // corners get u = 0.25. A neighbour that was already cut still works, because its position
        // and coordinate moved together along the same line.
        if (ox.position.x != v.position.x)
            v.uv.x += (nx - v.position.x) / (ox.position.x - v.position.x) * (ox.uv.x - v.uv.x);
        if (oy.position.y != v.position.y)
            v.uv.y += (ny - v.position.y) / (oy.position.y - v.position.y) * (oy.uv.y - v.uv.y);
        v.position = {nx, ny};
    }
    return true;
}

void GuiPainter::Image(const std::shared_ptr<const Texture>& texture, const Affine& m, Rect local, Rect pixels,
                       Color color) {
    if (!texture || local.width <= 0 || local.height <= 0 || color.a <= 0) return;
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    float u0 = pixels.x / tw, u1 = pixels.xMax() / tw;
    // Picture rows count down while v counts up: rows 64 to 128 of a 256-pixel-high texture become
    // v 0.75 to 0.5.
    float v0 = 1 - pixels.y / th, v1 = 1 - pixels.yMax() / th;
    // Corners in order: top-left, top-right, bottom-right, bottom-left.
    GuiVertex q[4] = {{m.Apply({local.x, local.y}), {u0, v0}, color},
                      {m.Apply({local.xMax(), local.y}), {u1, v0}, color},
                      {m.Apply({local.xMax(), local.yMax()}), {u1, v1}, color},
                      {m.Apply({local.x, local.yMax()}), {u0, v1}, color}};
    if (!Clip(q)) return;
    GuiVertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    // The bounds are taken after clipping, so parts cut away do not block later merging.
    Add(texture, tri, 6, BoundsOf(q, 4));
}

void GuiPainter::Solid(const Affine& m, Rect local, Color color) {
    // Using the white patch in the text page's texture lets rectangles share batches with text.
    Image(text_.texture(), m, local, TextPage::WhitePixels, color);
}

void GuiPainter::SolidTriangles(std::vector<GuiVertex> vertices) {
    const float size = static_cast<float>(TextPage::Size);
    const Vector2 white{TextPage::WhitePixels.center().x / size, 1 - TextPage::WhitePixels.center().y / size};
    // Every vertex samples the same white point, leaving the vertex colour alone to show.
    for (GuiVertex& v : vertices) v.uv = white;
    Triangles(text_.texture(), vertices);
}

void GuiPainter::Triangles(const std::shared_ptr<const Texture>& texture, const std::vector<GuiVertex>& vertices) {
    if (!texture || vertices.size() < 3) return;
    Rect b = BoundsOf(vertices.data(), vertices.size());
    // Triangles are dropped when wholly outside the clip but not cut at its edge.
    if (!clips_.empty() && !b.Overlaps(clips_.back())) return;
    // Leftover vertices that make no full triangle are ignored: 8 become 6.
    Add(texture, vertices.data(), vertices.size() - vertices.size() % 3, b);
}

void GuiPainter::Text(const Affine& m, Rect box, const std::string& text, const TextFormat& format, float scale,
                      Color tint) {
    if (text.empty() || tint.a <= 0) return;
    // Rasterised at the size it shows on the screen, so it stays sharp.
    float axis = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    // The root of the determinant is the average scale of m, whatever its rotation. The floor
    // keeps the divisions below away from zero.
    float pixelScale = std::max(0.05f, axis * scale);
    const TextPage::Entry* e = text_.Get(text, format, pixelScale);
    if (!e) return;
    // Converts raster pixels back to local units. With m scaling by 2 and scale 0.5, pixelScale is
    // 1, so a 300-pixel entry is 150 units wide, and m brings it back to 300 stage pixels.
    float w = e->width / pixelScale * scale, h = e->height / pixelScale * scale;
    float x = box.x, y = box.y;
    // Text wider than its box gives a negative offset here and sticks out equally on both sides.
    if (format.align == AlignType::Center) x += (box.width - w) * 0.5f;
    else if (format.align == AlignType::Right) x += box.width - w;
    if (format.verticalAlign == VertAlignType::Middle) y += (box.height - h) * 0.5f;
    else if (format.verticalAlign == VertAlignType::Bottom) y += box.height - h;
    Image(text_.texture(), m, {x, y, w, h}, e->pixels, tint);
}

// Only the pointer is kept, so the object must stay alive until Finish has run.
void GuiPainter::Hosted(GameObject* object, const Affine& m) {
    if (!object) return;
    Batch b;
    b.hosted = object;
    b.hostedMatrix = m;
    batches_.push_back(std::move(b));
}

void GuiPainter::PushClip(const Affine& m, Rect local) {
    GuiVertex corners[4] = {{m.Apply({local.x, local.y}), {}, {}},
                            {m.Apply({local.xMax(), local.y}), {}, {}},
                            {m.Apply({local.xMax(), local.yMax()}), {}, {}},
                            {m.Apply({local.x, local.yMax()}), {}, {}}};
    // A rotated clip becomes the upright box around it, so it may let through more than the
    // rectangle itself.
    Rect r = BoundsOf(corners, 4);
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        // Nested clips can only shrink. Sizes stop at 0 when the two do not meet, since std::clamp
        // in Clip needs a lower limit no greater than the upper one.
        r = {x0, y0, std::max(0.0f, std::min(r.xMax(), o.xMax()) - x0),
             std::max(0.0f, std::min(r.yMax(), o.yMax()) - y0)};
    }
    clips_.push_back(r);
}

void GuiPainter::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

int GuiPainter::drawCalls() const {
    return static_cast<int>(batches_.size());
}

bool GuiPainter::hasHosted() const {
    for (const Batch& b : batches_)
        if (b.hosted) return true;
    return false;
}

// The returned lists share meshes with the pool, and each Finish refills that pool from its start,
// so they must be drawn before the next Finish on the same pool.
std::vector<DrawList> GuiPainter::Finish(int screenWidth, int screenHeight, const Camera* hostCamera) {
    const float w = static_cast<float>(std::max(1, screenWidth)), h = static_cast<float>(std::max(1, screenHeight));
    const Matrix4x4 stageToClip = Matrix4x4::Ortho(0, w, h, 0, -10000, 10000);
    std::vector<DrawList> lists;
    auto newList = [&](const Matrix4x4& viewProjection) -> DrawList& {
        DrawList& list = lists.emplace_back();
        list.viewProjection = viewProjection;
        list.orthographic = true;
        // Each list starts with fresh depth, so what comes later is not hidden by the depth of a
        // hosted object before it.
        list.clear = CameraClearFlags::Depth;
        return list;
    };
    size_t meshIndex = 0;
    DrawList* flat = nullptr;
    const ShaderInfo shader = DescribeShader("UI/Default");
    for (Batch& b : batches_) {
        if (b.hosted) {
            // Flat batches after the object need a list of their own to stay on top. Resetting
            // also matters because adding to lists may move its elements and leave this pointer
            // dangling.
            flat = nullptr;
            // The object's own space: x right, y up, 1 unit = 1 design pixel, centred on the graph's
            // origin; depth is kept within the overlay's range.
            const Affine& a = b.hostedMatrix;
            Matrix4x4 place;
            place.at(0, 0) = a.a;
            place.at(1, 0) = a.b;
            // The second column is negated because the object's y points up and the stage's points
            // down.
            place.at(0, 1) = -a.c;
            place.at(1, 1) = -a.d;
            place.at(2, 2) = -std::sqrt(std::fabs(a.a * a.d - a.b * a.c));
            place.at(0, 3) = a.tx;
            place.at(1, 3) = a.ty;
            DrawList& list = newList(stageToClip * place);
            list.cameraForward = {0, 0, 1};
            list.light.color = Color(1, 1, 1, 1);
            list.light.toLight = Vector3(0.3f, 0.5f, -1).normalized();
            // Without a camera the object's list stays in the result but holds no batches.
            if (hostCamera) {
                DrawCollector collector(hostCamera->transform()->position(), hostCamera->transform()->forward());
                for (Renderer* r : b.hosted->GetComponentsInChildren<Renderer>())
                    if (r->enabled()) r->Collect(collector, *hostCamera);
                list.batches = collector.Finish();
            }
            continue;
        }
        // Consecutive flat batches share one list.
        if (!flat) flat = &newList(stageToClip);
        if (meshIndex == meshPool_.size()) meshPool_.push_back(std::make_shared<Mesh>());
        std::shared_ptr<Mesh> mesh = meshPool_[meshIndex++];
        std::vector<Vector3> positions;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
        positions.reserve(b.vertices.size());
        for (const GuiVertex& v : b.vertices) {
            positions.push_back({v.position.x, v.position.y, 0});
            uvs.push_back(v.uv);
            colors.push_back(v.color);
            indices.push_back(static_cast<uint32_t>(indices.size()));
        }
        // A pooled mesh may still hold another batch's data with a different vertex count, so it
        // is emptied before being refilled.
        mesh->Clear();
        mesh->SetVertices(std::move(positions));
        mesh->SetUVs(std::move(uvs));
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles(std::move(indices));
        DrawBatch batch;
        batch.mesh = mesh;
        batch.shader = shader;
        batch.textures = {b.texture};
        batch.instances.push_back({});
        flat->batches.push_back(std::move(batch));
    }
    return lists;
}

}  // namespace engine::gui
