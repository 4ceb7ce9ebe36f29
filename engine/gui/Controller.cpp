/*
 * Holds the selected page of a controller and passes each change on. The public setters all end in
 * Select, which checks the index, updates the state, has the owner apply the controller and then,
 * unless silent, calls the listeners.
 */
#include "engine/gui/Controller.h"

#include "engine/core/Log.h"
#include "engine/gui/GComponent.h"

namespace engine::gui {

Controller::Controller(GComponent* owner, std::string name, std::vector<std::string> pages)
    : name(std::move(name)), owner_(owner), pages_(std::move(pages)) {
    // Without pages, -1 makes selectedPage return an empty string.
    if (pages_.empty()) selected_ = -1;
}

int Controller::PageIndex(std::string_view page) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

std::string Controller::GetPageName(int index) const {
    return index >= 0 && index < pageCount() ? pages_[index] : std::string();
}

void Controller::SetSelectedIndex(int index) {
    Select(index, true);
}

void Controller::SetSelectedIndexSilently(int index) {
    Select(index, false);
}

void Controller::SetSelectedPage(std::string_view page) {
    int index = PageIndex(page);
    if (index < 0) {
        Log::Warning("Controller '" + name + "' has no page '" + std::string(page) + "'");
        return;
    }
    Select(index, true);
}

void Controller::Select(int index, bool notify) {
    if (index < 0 || index >= pageCount()) {
        Log::Warning("Controller '" + name + "': page index " + std::to_string(index) + " is out of range");
        return;
    }
    if (index == selected_) return;
    // Both indices are set before the owner and listeners run, so they see the new page and the
    // one before it.
    previous_ = selected_;
    selected_ = index;
    if (owner_) owner_->ApplyController(this);
    // onChanged has no owner, so listeners get a null sender and find the Controller pointer in
    // data.
    if (notify) onChanged.Call(this);
}

}  // namespace engine::gui
