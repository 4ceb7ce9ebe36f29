/*
 * Records a shape with its colours, turns it into solid geometry at draw time, and can also host a
 * scene object. The shape setters just store values and resize the box, so a later size change
 * alters the shape without another call. Draw paints plain rectangles as boxes and the other
 * shapes as triangle fans over points from Outline. The hosted object is handed to the painter
 * last, with or without a shape.
 */
#include "engine/gui/GGraph.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gui/GuiPainter.h"
#include "engine/render/Camera.h"

namespace engine::gui {

namespace {
void SetLayerDeep(GameObject* object, int layer) {
    // Set once, when the object is hosted; nothing here updates children attached to it later.
    object->layer = layer;
    for (Transform* child : object->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

// A rounded rectangle (radius 0: a plain one, radius half the size: an ellipse-ish) as a fan.
std::vector<Vector2> Outline(float w, float h, float radius, bool ellipse) {
    std::vector<Vector2> pts;
    const int perCorner = 10;
    if (ellipse) {
        for (int i = 0; i < 48; ++i) {
            float a = 6.2831853f * i / 48;
            pts.push_back({w * 0.5f + std::cos(a) * w * 0.5f, h * 0.5f + std::sin(a) * h * 0.5f});
        }
        return pts;
    }
    // The radius is capped at half the shorter side: 30 on a 100 by 40 box becomes 20.
    float r = std::min(radius, std::min(w, h) * 0.5f);
    const Vector2 centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= perCorner; ++i) {
            // With y running down, corner 0 turns from -90 to 0 degrees, the top right arc. The
            // centres follow in the same direction, so the 44 points go round the shape in order.
            float a = 3.14159265f * (-0.5f + c * 0.5f + 0.5f * i / perCorner);
            pts.push_back({centres[c].x + std::cos(a) * r, centres[c].y + std::sin(a) * r});
        }
    return pts;
}
}  // namespace

GGraph::~GGraph() = default;

void GGraph::DrawRect(float width, float height, float lineSize, Color lineColor, Color fillColor) {
    SetSize(width, height);
    shape_ = ShapeType::Rect;
    lineSize_ = lineSize;
    line_ = lineColor;
    fill_ = fillColor;
    radius_ = 0;
}

void GGraph::DrawRoundRect(float width, float height, float radius, Color fillColor, float lineSize, Color lineColor) {
    DrawRect(width, height, lineSize, lineColor, fillColor);
    // DrawRect sets its own shape and clears the radius, so both are set after it.
    shape_ = ShapeType::RoundRect;
    radius_ = radius;
}

void GGraph::DrawEllipse(float width, float height, Color fillColor) {
    DrawRect(width, height, 0, Color::clear(), fillColor);
    shape_ = ShapeType::Ellipse;
}

void GGraph::Clear() {
    shape_ = ShapeType::None;
}

void GGraph::SetNativeObject(GameObject* object) {
    // Hosting the same object again has to stop here, as the next line would destroy it. Passing
    // another object, or null, does destroy the old one.
    if (hosted_.get() == object) return;
    if (GameObject* old = hosted_.get()) Destroy(old);
    hosted_ = object;
    if (object) SetLayerDeep(object, Camera::kInterfaceLayer);
}

GObject* GGraph::HitTest(Vector2 global, const Affine& toGlobal) {
    return shape_ == ShapeType::None ? nullptr : GObject::HitTest(global, toGlobal);
}

void GGraph::Dispose() {
    if (isDisposed()) return;
    if (GameObject* old = hosted_.get()) Destroy(old);
    hosted_.reset();
    GObject::Dispose();
}

void GGraph::Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) {
    if (shape_ != ShapeType::None && width() > 0 && height() > 0) {
        const Color fill = Tint(fill_, alpha, grayed), line = Tint(line_, alpha, grayed);
        if (shape_ == ShapeType::Rect) {
            painter.Solid(toGlobal, {0, 0, width(), height()}, fill);
            if (lineSize_ > 0 && line.a > 0) {
                float l = lineSize_, w = width(), h = height();
                painter.Solid(toGlobal, {0, 0, w, l}, line);
                painter.Solid(toGlobal, {0, h - l, w, l}, line);
                painter.Solid(toGlobal, {0, l, l, h - 2 * l}, line);
                painter.Solid(toGlobal, {w - l, l, l, h - 2 * l}, line);
            }
        } else {
            auto fan = [&](const std::vector<Vector2>& pts, Vector2 centre, Color c) {
                std::vector<GuiVertex> tris;
                for (size_t i = 0; i < pts.size(); ++i) {
                    tris.push_back({toGlobal.Apply(centre), {0.5f, 0.5f}, c});
                    tris.push_back({toGlobal.Apply(pts[i]), {0.5f, 0.5f}, c});
                    tris.push_back({toGlobal.Apply(pts[(i + 1) % pts.size()]), {0.5f, 0.5f}, c});
                }
                painter.SolidTriangles(std::move(tris));
            };
            const bool ellipse = shape_ == ShapeType::Ellipse;
            const Vector2 centre{width() * 0.5f, height() * 0.5f};
            if (lineSize_ > 0 && line.a > 0) {
                fan(Outline(width(), height(), radius_, ellipse), centre, line);
                auto inner = Outline(width() - 2 * lineSize_, height() - 2 * lineSize_,
                                     std::max(0.0f, radius_ - lineSize_), ellipse);
                for (Vector2& p : inner) p = p + Vector2{lineSize_, lineSize_};
                fan(inner, centre, fill);
            } else {
                fan(Outline(width(), height(), radius_, ellipse), centre, fill);
            }
        }
    }
    if (GameObject* object = hosted_.get(); object && object->activeInHierarchy()) painter.Hosted(object, toGlobal);
}

}  // namespace engine::gui
