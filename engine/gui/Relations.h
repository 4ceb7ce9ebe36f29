#pragma once
// How an object follows another (its parent, a sibling or the UI root): when the target
// changes size, the object's size or place changes with it by the same amount.
#include <vector>

namespace engine::gui {

class GObject;

enum class RelationType {
    Width,  // width grows as the target's does
    Height,
    Size,         // both
    Left_Left,    // keeps its distance to the target's left edge (a no-op for the parent)
    Right_Right,  // keeps its distance to the target's right edge
    Top_Top,
    Bottom_Bottom,
    Center_Center,  // keeps its horizontal offset from the target's centre
    Middle_Middle,  // the same vertically
};

class Relations {
public:
    explicit Relations(GObject* owner) : owner_(owner) {}
    ~Relations();
    Relations(const Relations&) = delete;
    Relations& operator=(const Relations&) = delete;

    void Add(GObject* target, RelationType type);
    void Remove(GObject* target, RelationType type);
    void ClearFor(GObject* target);
    void ClearAll();
    bool isEmpty() const { return items_.empty(); }

    // The target changed size by (dw, dh) or moved by (dx, dy).
    void TargetSizeChanged(GObject* target, float dw, float dh);
    void TargetMoved(GObject* target, float dx, float dy);

private:
    struct Item {
        GObject* target;
        RelationType type;
    };
    GObject* owner_;
    std::vector<Item> items_;
};

}  // namespace engine::gui
