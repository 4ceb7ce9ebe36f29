/*
 * Turns a scroll offset into child positions and, for a virtual list, into the window of items
 * that have children. Drags and SetNumItems on a virtual list go through SetScrollPosition, which
 * clamps scroll_, lets FillVirtual pick the window and ends in LayoutItems. Child i stands for
 * item firstVirtual_ + i, so firstVirtual_ must be right before the renderer or the layout runs.
 * Adding or removing pooled children sets dirty_, and the next Advance places them.
 */
#include "engine/gui/GList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/gui/Stage.h"
#include "engine/gui/UIConfig.h"
#include "engine/gui/UIPackage.h"

namespace engine::gui {

GList::GList() {
    clipChildren = true;
    opaque = true;
    onTouchBegin.Add([this](EventContext& context) {
        context.CaptureTouch();
        // Finger and scroll are both remembered at the start, so each move is worked out from
        // there instead of adding up small steps.
        dragStart_ = context.inputEvent.position;
        dragScrollStart_ = scroll_;
    });
    onTouchMove.Add([this](EventContext& context) {
        Vector2 d = context.inputEvent.position - dragStart_;
        float along = vertical() ? d.y : d.x;
        if (std::fabs(along) < UIConfig::touchDragSensitivity) return;
        Stage::inst().CancelClick(context.inputEvent.touchId);
        // The finger moves in stage pixels but scroll_ is in list units: at a scale of 2, a drag
        // of 100 pixels scrolls 50 units. The floor keeps the division below away from zero.
        float scale = std::max(1e-3f, localToGlobal().a);  // stage pixels per list unit (unrotated lists)
        SetScrollPosition(dragScrollStart_ - along / scale);
    });
}

bool GList::vertical() const {
    // FlowHorizontal fills a row from left to right and then starts the next one below, so it
    // scrolls vertically.
    return layout == ListLayoutType::SingleColumn || layout == ListLayoutType::FlowHorizontal;
}

std::shared_ptr<GObject> GList::GetFromPool(const std::string& url) {
    const std::string& key = url.empty() ? defaultItem : url;
    auto& pool = pool_[key];
    if (!pool.empty()) {
        auto item = std::move(pool.back());
        pool.pop_back();
        return item;
    }
    auto item = UIPackage::CreateObjectFromURL(key);
    // Wired once, at creation. A pooled item keeps its handler and its old state, so wiring it
    // again would report one click twice.
    if (item) WireItem(item.get());
    return item;
}

void GList::ReturnToPool(std::shared_ptr<GObject> object) {
    if (!object || object->isDisposed()) return;
    pool_[object->resourceURL].push_back(std::move(object));
}

void GList::WireItem(GObject* item) {
    // The handler is stored in the item itself, so a shared pointer here would be a cycle that
    // keeps the item alive.
    std::weak_ptr<GObject> weakItem = item->weak();
    item->onClick.Add([this, weakItem](EventContext&) {
        auto it = weakItem.lock();
        // A pooled item, or one moved to another parent, no longer has an index in this list.
        if (!it || it->parent() != this) return;
        if (selectionMode == ListSelectionMode::Single) selected_ = ChildIndexToItemIndex(GetChildIndex(it.get()));
        onClickItem.Call(it.get());
    });
}

GObject* GList::AddItemFromPool(const std::string& url) {
    auto item = GetFromPool(url);
    if (!item) return nullptr;
    GObject* raw = AddChild(item);
    dirty_ = true;
    return raw;
}

void GList::RemoveChildToPool(GObject* child) {
    if (auto removed = RemoveChild(child)) ReturnToPool(std::move(removed));
    dirty_ = true;
}

void GList::RemoveChildrenToPool() {
    while (numChildren() > 0) RemoveChildToPool(GetChildAt(numChildren() - 1));
}

void GList::SetVirtual() {
    if (virtual_) return;
    virtual_ = true;
    RemoveChildrenToPool();
}

int GList::numItems() const {
    return virtual_ ? numItems_ : numChildren();
}

void GList::SetNumItems(int count) {
    count = std::max(0, count);
    if (virtual_) {
        // The count is stored first because the scroll limit depends on it; a list that has shrunk
        // then pulls its offset back. The refresh afterwards also refills children whose index did
        // not change.
        numItems_ = count;
        SetScrollPosition(scroll_);
        RefreshVirtualList();
        return;
    }
    while (numChildren() > count) RemoveChildToPool(GetChildAt(numChildren() - 1));
    // Stops when no item can be made, since the loop would otherwise never end.
    while (numChildren() < count)
        if (!AddItemFromPool()) break;
    if (itemRenderer)
        for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
    LayoutItems();
}

float GList::ItemExtent() const {
    // Every item takes the size of the list's default item (or of its first child).
    if (numChildren() > 0) {
        GObject* first = GetChildAt(0);
        return vertical() ? first->height() + lineGap : first->width() + lineGap;
    }
    return 0;
}

float GList::contentLength() const {
    int count = numItems();
    if (count == 0) return 0;
    float extent = ItemExtent();
    // ItemExtent gives 0 without children, so beyond this point the first child exists.
    if (extent <= 0) return 0;
    int perLine = 1;
    if (layout == ListLayoutType::FlowHorizontal || layout == ListLayoutType::FlowVertical) {
        GObject* first = GetChildAt(0);
        float across = vertical() ? width() : height();
        float itemAcross = vertical() ? first->width() + columnGap : first->height() + columnGap;
        // One gap is added because n items need only n - 1 gaps: a width of 320 with items of 100
        // and a gap of 10 gives 330 / 110 = 3.
        perLine = lineItemCount > 0 ? lineItemCount
                                    : std::max(1, static_cast<int>((across + columnGap) / std::max(1.0f, itemAcross)));
    }
    int lines = (count + perLine - 1) / perLine;
    return lines * extent - lineGap;
}

void GList::SetScrollPosition(float position) {
    float limit = std::max(0.0f, contentLength() - (vertical() ? height() : width()));
    float clamped = std::clamp(position, 0.0f, limit);
    // A virtual list carries on at an unchanged offset, as its item count may have changed.
    if (clamped == scroll_ && !virtual_) return;
    scroll_ = clamped;
    if (virtual_) FillVirtual();
    LayoutItems();
}

void GList::ScrollToView(int index) {
    float extent = ItemExtent();
    if (extent <= 0) return;
    float at = index * extent;
    float view = vertical() ? height() : width();
    if (at < scroll_) SetScrollPosition(at);
    else if (at + extent > scroll_ + view) SetScrollPosition(at + extent - view);
}

int GList::ItemIndexToChildIndex(int index) const {
    if (!virtual_) return index >= 0 && index < numChildren() ? index : -1;
    int child = index - firstVirtual_;
    return child >= 0 && child < numChildren() ? child : -1;
}

int GList::ChildIndexToItemIndex(int index) const {
    if (index < 0) return -1;
    return virtual_ ? firstVirtual_ + index : index;
}

void GList::SetSelectedIndex(int index) {
    selected_ = index;
}

// FillVirtual may already have rendered new children, so itemRenderer can run twice for one item
// and must bear it.
void GList::RefreshVirtualList() {
    if (!virtual_) return;
    FillVirtual();
    if (itemRenderer)
        for (int i = 0; i < numChildren(); ++i) itemRenderer(firstVirtual_ + i, GetChildAt(i));
    LayoutItems();
}

void GList::FillVirtual() {
    // Make sure one item exists to measure with.
    if (numChildren() == 0 && numItems_ > 0) AddItemFromPool();
    float extent = ItemExtent();
    int wanted = 0, first = 0;
    if (extent > 0 && numItems_ > 0) {
        float view = vertical() ? height() : width();
        // In a column with an extent of 50, a view of 200 and a scroll of 130, first is 2 and
        // wanted is 4 + 1 = 5. Items 2 to 6 cover 100 to 350; the extra one fills the end when the
        // first is partly scrolled out.
        first = std::max(0, static_cast<int>(scroll_ / extent));
        wanted = std::min(numItems_ - first, static_cast<int>(std::ceil(view / extent)) + 1);
    }
    // Children are not shifted when the window moves; they are given new indices, so all need
    // rendering. If it has not moved, just the added ones do.
    bool moved = first != firstVirtual_;
    firstVirtual_ = first;
    while (numChildren() > std::max(0, wanted)) RemoveChildToPool(GetChildAt(numChildren() - 1));
    int before = numChildren();
    while (numChildren() < wanted)
        if (!AddItemFromPool()) break;
    if (itemRenderer)
        for (int i = moved ? 0 : before; i < numChildren(); ++i) itemRenderer(firstVirtual_ + i, GetChildAt(i));
}

void GList::LayoutItems() {
    dirty_ = false;
    if (numChildren() == 0) return;
    GObject* first = GetChildAt(0);
    const float iw = first->width(), ih = first->height();
    // Must match the count in contentLength, or the scroll limit would not fit the lines placed
    // here.
    int perLine = 1;
    if (layout == ListLayoutType::FlowHorizontal || layout == ListLayoutType::FlowVertical) {
        float across = vertical() ? width() : height();
        float itemAcross = vertical() ? iw + columnGap : ih + columnGap;
        perLine = lineItemCount > 0 ? lineItemCount
                                    : std::max(1, static_cast<int>((across + columnGap) / std::max(1.0f, itemAcross)));
    }
    const int base = virtual_ ? firstVirtual_ : 0;
    for (int i = 0; i < numChildren(); ++i) {
        int index = base + i;
        int line = index / perLine, slot = index % perLine;
        float along = line * (vertical() ? ih + lineGap : iw + lineGap) - scroll_;
        float acrossPos = slot * (vertical() ? iw + columnGap : ih + columnGap);
        GObject* item = GetChildAt(i);
        if (vertical()) item->SetXY(acrossPos, along);
        else item->SetXY(along, acrossPos);
    }
}

void GList::Advance(float dt) {
    GComponent::Advance(dt);
    if (dirty_) LayoutItems();
}

void GList::OnSizeChanged() {
    // The window depends on the view's length, so a virtual list refills at once; a plain one can
    // wait for Advance.
    if (virtual_) RefreshVirtualList();
    else dirty_ = true;
}

}  // namespace engine::gui
