#pragma once
// A controller: a component's switch with named pages. Changing its page re-applies every gear
// that follows it (which children show, where they sit, how they look, their texts and icons)
// and calls onChanged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/EventListener.h"

namespace engine::gui {

class GComponent;

class Controller {
public:
    Controller(GComponent* owner, std::string name, std::vector<std::string> pages);

    const std::string name;
    GComponent* parent() const { return owner_; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<std::string>& pageNames() const { return pages_; }
    bool HasPage(std::string_view page) const { return PageIndex(page) >= 0; }
    int PageIndex(std::string_view page) const;
    std::string GetPageName(int index) const;

    int selectedIndex() const { return selected_; }
    // Out of range: ignored with a log line. The same index: nothing happens.
    void SetSelectedIndex(int index);
    std::string selectedPage() const { return GetPageName(selected_); }
    // An unknown page is ignored with a log line naming the controller.
    void SetSelectedPage(std::string_view page);
    int previousIndex() const { return previous_; }
    std::string previousPage() const { return GetPageName(previous_); }
    // Changes the page without calling onChanged (gears still follow).
    void SetSelectedIndexSilently(int index);

    EventListener onChanged{nullptr, "onChanged"};

private:
    void Select(int index, bool notify);
    GComponent* owner_;
    std::vector<std::string> pages_;
    int selected_ = 0, previous_ = -1;
};

}  // namespace engine::gui
