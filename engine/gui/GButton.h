#pragma once
// A button: a component with a title text (child "title"), an icon (child "icon", a loader) and
// the controller "button" whose pages show its states ("up", "down", "selectedUp"/"selected"
// when it has them). A click plays the button's sound, or the UI's global click sound.
#include <string>

#include "engine/gui/GComponent.h"

namespace engine::gui {

enum class ButtonMode { Common, Check, Radio };

class GButton : public GComponent {
public:
    GButton();

    std::string title() const { return title_; }
    void SetTitle(const std::string& title);
    std::string text() const override { return title_; }
    void SetText(const std::string& text) override { SetTitle(text); }
    std::string icon() const override { return icon_; }
    void SetIcon(const std::string& url) override;

    ButtonMode mode = ButtonMode::Common;
    bool selected() const { return selected_; }
    void SetSelected(bool selected);
    // A click selects the page `page` of `controller` (a tab); the button shows itself selected
    // while that page is (for Check and Radio buttons). The controller belongs to an ancestor.
    void SetRelatedController(Controller* controller, std::string page);
    Controller* relatedController() const { return relatedController_; }

    // Empty: the global click sound (UIConfig::buttonSound). "ui://Package/item" or a resource path.
    std::string sound;
    float soundVolumeScale = 1;

    GTextField* GetTextField() const;
    // Simulates a click: the down state for a moment, then onClick.
    void FireClick(bool downEffect = true);

    // Engine side.
    void ConstructExtension();  // wires the "button", "title" and "icon" children after loading

    EventListener onChanged{this, "onChanged"};  // selection changed by a click

private:
    void SetState(bool down);
    void OnClickInternal(EventContext& context);
    std::string title_, icon_;
    bool selected_ = false, down_ = false;
    Controller* buttonController_ = nullptr;
    Controller* relatedController_ = nullptr;
    std::string relatedPage_;
    int relatedListener_ = 0;
};

}  // namespace engine::gui
