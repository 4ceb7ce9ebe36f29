#pragma once
// The rating prompt: the player picks one to five stars and rates, or leaves it for later. Five
// stars take the player to the game's store page and the prompt never returns.
#include <memory>

#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_CommentWindowByName.h"

class CommentWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "CommentWindow";
    CommentWindow();

    std::unique_ptr<UIExport_CommentWindowByName> uis;

    void rate();
    void later();
    // The chosen stars; 0 when the page is not a star count.
    int Stars() const;

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override {}
    void OnClose() override {}
};
