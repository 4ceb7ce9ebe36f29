#pragma once
// A graph: a shape drawn in its box (rectangle, rounded rectangle, ellipse) with a fill and an
// outline, or the host of a 3D object drawn in the interface's space: the hosted object's
// renderers are drawn with the interface, in front of the 3D scene, at the graph's place
// (x right, y up in the object's own units, 1 unit = 1 design pixel at scale 1).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gui/GObject.h"

namespace engine {
class GameObject;
}

namespace engine::gui {

enum class ShapeType { None, Rect, RoundRect, Ellipse };

class GGraph : public GObject {
public:
    ~GGraph() override;

    void DrawRect(float width, float height, float lineSize, Color lineColor, Color fillColor);
    void DrawRoundRect(float width, float height, float radius, Color fillColor, float lineSize = 0,
                       Color lineColor = Color::clear());
    void DrawEllipse(float width, float height, Color fillColor);
    void Clear();
    // Nothing drawn yet (no shape).
    bool isEmpty() const { return shape_ == ShapeType::None; }
    ShapeType shape() const { return shape_; }
    Color color() const { return fill_; }
    void SetColor(Color c) { fill_ = c; }

    // Hosts a scene object (its whole hierarchy) in the interface. The graph does not own it:
    // destroying the object ends the hosting; disposing the graph destroys the hosted object.
    void SetNativeObject(GameObject* object);
    GameObject* nativeObject() const { return hosted_.get(); }

    void Dispose() override;
    void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) override;
    // A graph with nothing drawn takes no touches (a clear rectangle does).
    GObject* HitTest(Vector2 global, const Affine& toGlobal) override;

private:
    ShapeType shape_ = ShapeType::None;
    Color fill_ = Color::white(), line_ = Color::clear();
    float lineSize_ = 0, radius_ = 0;
    Ref<GameObject> hosted_;
};

}  // namespace engine::gui
