/*
 * Keeps an interface object's place, look and flags, and passes changes on. Depending on the
 * property, a setter stores the value, lets the matching gear record it through UpdateGear, tells
 * followers and fires an event. Gears work the other way in HandleControllerChanged, where a
 * GearLock silences UpdateGear so that applied values are not recorded as new ones. localToParent
 * builds the transform that localToGlobal chains up through the parents, and bounds and coordinate
 * conversions rest on it.
 */
#include "engine/gui/GObject.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GButton.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GImage.h"
#include "engine/gui/GList.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GMovieClip.h"
#include "engine/gui/GProgressBar.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/Gears.h"
#include "engine/gui/Stage.h"

namespace engine::gui {

void NotifyFollowers(GObject* target, float dw, float dh, float dx, float dy);

GObject::GObject() = default;

GObject::~GObject() = default;

void GObject::SetXY(float x, float y) {
    if (x == x_ && y == y_) return;
    // The move is taken before the fields change, and the fields change before anyone is told, so
    // gear, followers and listeners already read the new position.
    float dx = x - x_, dy = y - y_;
    x_ = x;
    y_ = y;
    UpdateGear(GearType::XY);
    NotifyFollowers(this, 0, 0, dx, dy);
    onPositionChanged.Call();
}

void GObject::SetSize(float width, float height) {
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    if (width == width_ && height == height_) return;
    float dw = width - width_, dh = height - height_;
    width_ = width;
    height_ = height;
    // The object settles its own contents first, so followers and listeners meet it already laid
    // out.
    OnSizeChanged();
    NotifyFollowers(this, dw, dh, 0, 0);
    onSizeChanged.Call();
}

void GObject::SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void GObject::SetRotation(float degrees) {
    rotation_ = degrees;
    UpdateGear(GearType::Look);
}

void GObject::SetPivot(float px, float py, bool asAnchor) {
    pivot_ = {px, py};
    pivotAsAnchor_ = asAnchor;
}

void GObject::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    UpdateGear(GearType::Look);
}

void GObject::SetVisible(bool visible) {
    visible_ = visible;
}

void GObject::SetTouchable(bool touchable) {
    touchable_ = touchable;
    UpdateGear(GearType::Look);
}

void GObject::SetGrayed(bool grayed) {
    grayed_ = grayed;
    UpdateGear(GearType::Look);
}

void GObject::SetEnabled(bool enabled) {
    // Both flags are overwritten, so enabling also clears a grey or untouchable state that was set
    // separately.
    SetGrayed(!enabled);
    SetTouchable(enabled);
}

void GObject::SetSortingOrder(int order) {
    order = std::max(0, order);
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (parent_) parent_->ChildSortingOrderChanged(this);
}

void GObject::SetActive(bool active) {
    active_ = active;
}

void GObject::RemoveFromParent() {
    if (parent_) parent_->RemoveChild(this);
}

bool GObject::onStage() const {
    return onStage_;
}

void GObject::NotifyStage(bool added) {
    // Repeated notices are dropped, so the events fire on a real change of state.
    if (onStage_ == added) return;
    onStage_ = added;
    if (!added && dragging()) StopDrag();
    (added ? onAddedToStage : onRemovedFromStage).Call();
}

void GObject::Dispose() {
    if (disposed_) return;
    // Set before the rest, so a Dispose reached again from the steps below returns at once.
    disposed_ = true;
    if (dragging()) StopDrag();
    relations_.ClearAll();
    auto keep = weak_from_this().lock();  // the parent may hold the last reference
    if (parent_) parent_->RemoveChild(this);
}

GComponent* GObject::asCom() {
    return As<GComponent>();
}
GButton* GObject::asButton() {
    return As<GButton>();
}
GTextField* GObject::asTextField() {
    return As<GTextField>();
}
GImage* GObject::asImage() {
    return As<GImage>();
}
GLoader* GObject::asLoader() {
    return As<GLoader>();
}
GList* GObject::asList() {
    return As<GList>();
}
GProgressBar* GObject::asProgress() {
    return As<GProgressBar>();
}
GGraph* GObject::asGraph() {
    return As<GGraph>();
}
GMovieClip* GObject::asMovieClip() {
    return As<GMovieClip>();
}

Affine GObject::localToParent() const {
    // Scale and rotation turn about the pivot; as an anchor the pivot sits at (x, y).
    float px = pivot_.x * width_, py = pivot_.y * height_;
    // With x 10, width 100 and a pivot of 0.5, the pivot lies at 10 as an anchor and at 60
    // otherwise.
    float ox = pivotAsAnchor_ ? x_ : x_ + px, oy = pivotAsAnchor_ ? y_ : y_ + py;
    float rad = rotation_ * 3.14159265358979f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * scaleX_;
    m.b = sn * scaleX_;
    m.c = -sn * scaleY_;
    m.d = cs * scaleY_;
    // Chosen so that the pivot maps onto (ox, oy). In the example without anchor, a scale of 2
    // gives tx = 60 - 100 = -40, so the box runs from -40 to 160 and stays centred on 60.
    m.tx = ox - (m.a * px + m.c * py);
    m.ty = oy - (m.b * px + m.d * py);
    return m;
}

Affine GObject::localToGlobal() const {
    Affine m = localToParent();
    const GObject* top = this;
    // The parent goes on the left, so a point passes through the inner transform first.
    for (; top->parent_; top = top->parent_) m = top->parent_->localToParent() * m;
    // A tree not (yet) on the root is placed as if it hung from it.
    if (GRoot::exists() && top != GRoot::inst()) m = GRoot::inst()->localToParent() * m;
    return m;
}

Vector2 GObject::LocalToRoot(Vector2 p) const {
    return GRoot::inst()->GlobalToRoot(LocalToGlobal(p));
}

Vector2 GObject::RootToLocal(Vector2 p) const {
    return GlobalToLocal(GRoot::inst()->RootToGlobal(p));
}

// All four corners are needed because rotation can make any of them the outermost: a box of 100 by
// 50 turned by 90 degrees measures about 50 by 100.
Rect GObject::globalBounds() const {
    Affine m = localToGlobal();
    Vector2 c[4] = {m.Apply({0, 0}), m.Apply({width_, 0}), m.Apply({0, height_}), m.Apply({width_, height_})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void GObject::Center() {
    const GObject* box = parent_ ? static_cast<const GObject*>(parent_) : GRoot::inst();
    // Truncated to whole units: a width of 50 in a box of 101 lands at 25, not 25.5. Scale is not
    // taken into account.
    SetXY(std::trunc((box->width() - width_) * 0.5f), std::trunc((box->height() - height_) * 0.5f));
}

// Makes the gear on first request, whereas gear() leaves an unused slot null.
GearBase& GObject::GetGear(GearType type) {
    auto& slot = gears_[static_cast<size_t>(type)];
    if (!slot) {
        switch (type) {
            case GearType::Display: slot = std::make_unique<GearDisplay>(this); break;
            case GearType::XY: slot = std::make_unique<GearXY>(this); break;
            case GearType::Look: slot = std::make_unique<GearLook>(this); break;
            case GearType::Text: slot = std::make_unique<GearString>(this, false); break;
            case GearType::Icon:
            case GearType::Count: slot = std::make_unique<GearString>(this, true); break;
        }
    }
    return *slot;
}

void GObject::HandleControllerChanged(Controller* controller) {
    for (auto& g : gears_)
        if (g && g->controller() == controller) {
            GearLock lock(*this);
            g->Apply();
        }
}

void GObject::UpdateGear(GearType type) {
    // The lock is a count, so when one apply runs inside another, the inner one ending does not
    // unlock the outer.
    if (gearLock_ > 0) return;
    if (auto& g = gears_[static_cast<size_t>(type)]) g->UpdateState();
}

void GObject::SetDraggable(bool draggable) {
    draggable_ = draggable;
    if (!draggable && dragging()) StopDrag();
}

void GObject::StartDrag(int touchId) {
    if (!onStage_) return;
    Stage::inst().BeginDrag(this, touchId);
}

void GObject::StopDrag() {
    Stage::inst().EndDrag(this);
}

bool GObject::dragging() const {
    // The object keeps no drag flag of its own; Stage holds that state.
    return Stage::inst().IsDragging(this);
}

void GObject::Draw(GuiPainter&, const Affine&, float, bool) {}

GObject* GObject::HitTest(Vector2 global, const Affine& toGlobal) {
    if (!shown() || !touchable_) return nullptr;
    // The point is brought into local space, so the test follows rotation and scale exactly,
    // unlike globalBounds.
    Vector2 local = toGlobal.Inverse().Apply(global);
    // The far edges are left out, so of two boxes of width 100 side by side, a point at x = 100
    // hits just the second.
    return (local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_) ? this : nullptr;
}

}  // namespace engine::gui
