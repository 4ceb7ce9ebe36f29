#pragma once
// The base of everything on the interface: a named box with a place in its parent (x right, y
// down, in the parent's units), a size, a scale, a rotation about its pivot, an alpha and the
// flags that decide whether it draws and takes touches.
//
// Ownership: a parent component owns its children (shared pointers). Game code keeps raw
// pointers into a tree it owns (a window and its bindings) or weak pointers (weak()) for
// anything that may outlive it. Dispose() takes an object out of its parent and ends it.
#include <array>
#include <memory>
#include <string>

#include "engine/gui/EventListener.h"
#include "engine/gui/Geometry.h"
#include "engine/gui/Relations.h"

namespace engine::gui {

class GComponent;
class GButton;
class GTextField;
class GImage;
class GLoader;
class GList;
class GProgressBar;
class GGraph;
class GMovieClip;
class GearBase;
class Controller;
class GuiPainter;
struct PackageItem;

enum class GearType { Display, XY, Look, Text, Icon, Count };

class GObject : public std::enable_shared_from_this<GObject> {
public:
    GObject();
    virtual ~GObject();
    GObject(const GObject&) = delete;
    GObject& operator=(const GObject&) = delete;

    std::string name;
    // Free text the designer attached to the object (the package's "data").
    std::string data;
    // "ui://Package/Component" when the object was made from a package item.
    std::string resourceURL;

    // Place and look.
    float x() const { return x_; }
    float y() const { return y_; }
    Vector2 xy() const { return {x_, y_}; }
    void SetXY(float x, float y);
    void SetPosition(float x, float y) { SetXY(x, y); }
    float width() const { return width_; }
    float height() const { return height_; }
    Vector2 size() const { return {width_, height_}; }
    virtual void SetSize(float width, float height);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void SetScale(float sx, float sy);
    float rotation() const { return rotation_; }  // degrees, clockwise on screen
    void SetRotation(float degrees);
    // The pivot as a fraction of the size; as an anchor, the position names the pivot's place.
    Vector2 pivot() const { return pivot_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    void SetPivot(float px, float py, bool asAnchor = false);
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool visible() const { return visible_; }
    void SetVisible(bool visible);
    bool touchable() const { return touchable_; }
    void SetTouchable(bool touchable);
    // Drawn in grey; a greyed component greys its children.
    bool grayed() const { return grayed_; }
    virtual void SetGrayed(bool grayed);
    // Enabled: not greyed and touchable.
    bool enabled() const { return !grayed_ && touchable_; }
    void SetEnabled(bool enabled);
    // Children with a sorting order above 0 sit after the others, in that order.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // The scene object behind the interface object: an inactive one neither draws nor takes
    // touches, whatever `visible` says.
    bool activeSelf() const { return active_; }
    void SetActive(bool active);

    // Text and icon mean what the kind makes of them (a button's title, a loader's url, ...).
    virtual std::string text() const { return {}; }
    virtual void SetText(const std::string&) {}
    virtual std::string icon() const { return {}; }
    virtual void SetIcon(const std::string&) {}

    // Tree.
    GComponent* parent() const { return parent_; }
    void RemoveFromParent();
    bool onStage() const;
    bool isDisposed() const { return disposed_; }
    virtual void Dispose();
    std::weak_ptr<GObject> weak() { return weak_from_this(); }
    std::shared_ptr<GObject> shared() { return shared_from_this(); }

    template <class T>
    T* As() {
        return dynamic_cast<T*>(this);
    }
    GComponent* asCom();
    GButton* asButton();
    GTextField* asTextField();
    GImage* asImage();
    GLoader* asLoader();
    GList* asList();
    GProgressBar* asProgress();
    GGraph* asGraph();
    GMovieClip* asMovieClip();

    // Coordinates. Global means stage pixels (y down from the window's top-left); root means
    // the UI root's design units.
    Affine localToParent() const;
    Affine localToGlobal() const;
    Vector2 LocalToGlobal(Vector2 p) const { return localToGlobal().Apply(p); }
    Vector2 GlobalToLocal(Vector2 p) const { return localToGlobal().Inverse().Apply(p); }
    Vector2 LocalToRoot(Vector2 p) const;
    Vector2 RootToLocal(Vector2 p) const;
    // The object's box on the stage (the bounds of its four corners).
    Rect globalBounds() const;
    // Puts the object in the middle of its parent (or of the root).
    void Center();

    // Relations: how this object follows another's size and place.
    Relations& relations() { return relations_; }
    void AddRelation(GObject* target, RelationType type) { relations_.Add(target, type); }
    void RemoveRelation(GObject* target, RelationType type) { relations_.Remove(target, type); }

    // Gears: values per page of a controller. Null when the object has none of that kind.
    GearBase* gear(GearType type) const { return gears_[static_cast<size_t>(type)].get(); }
    GearBase& GetGear(GearType type);
    // Re-applies every gear that follows `controller` (the controller's page changed).
    void HandleControllerChanged(Controller* controller);

    // Dragging: a draggable object follows the finger once it has moved a few pixels.
    bool draggable() const { return draggable_; }
    void SetDraggable(bool draggable);
    // Starts a drag with the given finger now, as if it had moved far enough.
    void StartDrag(int touchId = -1);
    void StopDrag();
    bool dragging() const;

    // Events.
    EventListener onClick{this, "onClick"};
    EventListener onTouchBegin{this, "onTouchBegin"};
    EventListener onTouchMove{this, "onTouchMove"};
    EventListener onTouchEnd{this, "onTouchEnd"};
    EventListener onAddedToStage{this, "onAddedToStage"};
    EventListener onRemovedFromStage{this, "onRemovedFromStage"};
    EventListener onDragStart{this, "onDragStart"};
    EventListener onDragMove{this, "onDragMove"};
    EventListener onDragEnd{this, "onDragEnd"};
    EventListener onPositionChanged{this, "onPositionChanged"};
    EventListener onSizeChanged{this, "onSizeChanged"};

    // Engine side: drawing, hit testing and frame work. Game code does not call these.
    // Whether the object draws and takes touches at all (visible, active, not disposed).
    bool shown() const { return visible_ && active_ && !disposed_ && !gearHidden_; }
    virtual void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed);
    // The deepest touchable object under `global`, or null.
    virtual GObject* HitTest(Vector2 global, const Affine& toGlobal);
    virtual void Advance(float dt) {}
    void SetParentInternal(GComponent* parent) { parent_ = parent; }
    virtual void NotifyStage(bool added);
    void SetGearHidden(bool hidden) { gearHidden_ = hidden; }
    // Gears write through these without recording a new default.
    bool underGear() const { return gearLock_ > 0; }
    struct GearLock {
        explicit GearLock(GObject& o) : o_(o) { ++o_.gearLock_; }
        ~GearLock() { --o_.gearLock_; }
        GObject& o_;
    };

protected:
    virtual void OnSizeChanged() {}
    // Called after a gear of this object changed the value it follows: keeps the gear's defaults.
    void UpdateGear(GearType type);

private:
    friend class GComponent;
    friend class Stage;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    Vector2 pivot_{0, 0};
    bool pivotAsAnchor_ = false;
    bool visible_ = true, touchable_ = true, grayed_ = false, active_ = true, draggable_ = false;
    bool gearHidden_ = false, disposed_ = false, onStage_ = false;
    int sortingOrder_ = 0;
    int gearLock_ = 0;
    GComponent* parent_ = nullptr;
    Relations relations_{this};
    std::array<std::unique_ptr<GearBase>, static_cast<size_t>(GearType::Count)> gears_;
};

}  // namespace engine::gui
