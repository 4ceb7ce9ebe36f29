#pragma once
// A list: items laid out in a column, a row or a flow, scrolled by dragging. Items come from a
// pool by url (AddItemFromPool / RemoveChildrenToPool), or, for a virtual list, only the items
// in view exist and `itemRenderer` fills each for its index as it scrolls into view.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GComponent.h"

namespace engine::gui {

enum class ListLayoutType { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };
enum class ListSelectionMode { Single, None };

class GList : public GComponent {
public:
    GList();

    std::string defaultItem;  // "ui://Package/Component"
    ListLayoutType layout = ListLayoutType::SingleColumn;
    int lineGap = 0, columnGap = 0;
    // Flow layouts: items a line (0: as many as fit).
    int lineItemCount = 0;
    ListSelectionMode selectionMode = ListSelectionMode::Single;

    // Pool.
    GObject* AddItemFromPool(const std::string& url = {});
    void RemoveChildToPool(GObject* child);
    void RemoveChildrenToPool();
    std::shared_ptr<GObject> GetFromPool(const std::string& url = {});
    void ReturnToPool(std::shared_ptr<GObject> object);

    // Virtual list: call SetVirtual once, then set numItems.
    std::function<void(int index, GObject* item)> itemRenderer;
    void SetVirtual();
    bool isVirtual() const { return virtual_; }
    int numItems() const;
    void SetNumItems(int count);
    // Item index -> child index and back (-1 when the item is not in view).
    int ItemIndexToChildIndex(int index) const;
    int ChildIndexToItemIndex(int index) const;
    // Refills every item in view.
    void RefreshVirtualList();

    // Scrolling, in design units along the list's axis.
    float scrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    float contentLength() const;
    void ScrollToView(int index);

    int selectedIndex() const { return selected_; }
    void SetSelectedIndex(int index);
    EventListener onClickItem{this, "onClickItem"};  // data: the clicked item (GObject*)

    // Engine side.
    void Advance(float dt) override;
    void LayoutItems();

protected:
    void OnSizeChanged() override;

private:
    bool vertical() const;
    float ItemExtent() const;
    void FillVirtual();
    void WireItem(GObject* item);
    std::map<std::string, std::vector<std::shared_ptr<GObject>>> pool_;
    bool virtual_ = false;
    int numItems_ = 0, firstVirtual_ = 0, selected_ = -1;
    float scroll_ = 0;
    bool dirty_ = true;
    Vector2 dragStart_;
    float dragScrollStart_ = 0;
};

}  // namespace engine::gui
