/*
 * Turns touches and clicks into a pressed or selected look, a sound and a page change. Touch begin
 * and end set down_, selection sets selected_, and SetState maps the two flags to a page of the
 * "button" controller. Until ConstructExtension has looked that controller up, state changes are
 * recorded without being shown. A click runs sound, selection and related page in that order.
 */
#include "engine/gui/GButton.h"

#include "engine/gui/GLoader.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/Gears.h"
#include "engine/gui/Stage.h"
#include "engine/gui/UIConfig.h"
#include "engine/gui/UIPackage.h"

namespace engine::gui {

GButton::GButton() {
    onTouchBegin.Add([this](EventContext& context) {
        // The button follows the finger until it lifts, wherever it goes.
        context.CaptureTouch();
        SetState(true);
    });
    onTouchEnd.Add([this](EventContext&) { SetState(false); });
    onClick.Add([this](EventContext& context) { OnClickInternal(context); });
}

void GButton::ConstructExtension() {
    buttonController_ = GetController("button");
    if (GObject* t = GetChild("title"); t && title_.empty()) title_ = t->text();
    if (GObject* i = GetChild("icon"); i && icon_.empty()) icon_ = i->icon();
    SetState(false);
}

void GButton::SetTitle(const std::string& title) {
    title_ = title;
    if (GObject* t = GetChild("title")) t->SetText(title);
    UpdateGear(GearType::Text);
}

void GButton::SetIcon(const std::string& url) {
    icon_ = url;
    if (GObject* i = GetChild("icon")) i->SetIcon(url);
    UpdateGear(GearType::Icon);
}

GTextField* GButton::GetTextField() const {
    GObject* t = GetChild("title");
    return t ? t->As<GTextField>() : nullptr;
}

// Common buttons ignore this, so the mode has to be set before the selection. Raising onChanged is
// left to the click handler, so selecting from code does not raise it.
void GButton::SetSelected(bool selected) {
    if (mode == ButtonMode::Common || selected_ == selected) return;
    selected_ = selected;
    SetState(down_);
}

void GButton::SetRelatedController(Controller* controller, std::string page) {
    if (relatedController_) relatedController_->onChanged.Remove(relatedListener_);
    relatedController_ = controller;
    relatedPage_ = std::move(page);
    if (!controller) return;
    // The listener can outlive the button on the controller, so it holds a weak reference and does
    // nothing once the button is gone.
    std::weak_ptr<GObject> self = weak();
    relatedListener_ = controller->onChanged.Add([self, controller] {
        auto button = std::static_pointer_cast<GButton>(self.lock());
        if (button && button->relatedController_ == controller)
            button->SetSelected(controller->selectedPage() == button->relatedPage_);
    });
    // The listener reacts to later changes; this call matches the button to the page already
    // showing.
    SetSelected(controller->selectedPage() == relatedPage_);
}

void GButton::SetState(bool down) {
    down_ = down;
    if (!buttonController_) return;
    // Pages: "up", "down", and for selected check buttons "selectedUp" (or "selected") and "selectedDown".
    std::string page = down ? "down" : "up";
    if (selected_) {
        // With just "up" and "down" pages, a selected button at rest falls through to "down" and
        // looks held.
        std::string s = down ? "selectedDown" : "selectedUp";
        if (buttonController_->HasPage(s)) page = s;
        else if (buttonController_->HasPage("selected")) page = "selected";
        else page = "down";
    }
    if (buttonController_->HasPage(page)) buttonController_->SetSelectedPage(page);
}

void GButton::FireClick(bool downEffect) {
    if (downEffect) SetState(true);
    onClick.Call();
    if (downEffect) SetState(false);
}

void GButton::OnClickInternal(EventContext&) {
    std::shared_ptr<const AudioClip> clip = sound.empty() ? UIConfig::buttonSound : UIPackage::GetSound(sound);
    if (clip && GRoot::exists())
        GRoot::inst()->PlayOneShotSound(clip, soundVolumeScale * UIConfig::buttonSoundVolumeScale);
    if (mode == ButtonMode::Check) {
        SetSelected(!selected_);
        onChanged.Call();
    } else if (mode == ButtonMode::Radio && !selected_) {
        SetSelected(true);
        onChanged.Call();
    }
    // Comes last: an earlier page change would select a Radio button through the listener, and the
    // !selected_ test above would then skip onChanged.
    if (relatedController_ && !relatedPage_.empty()) relatedController_->SetSelectedPage(relatedPage_);
}

}  // namespace engine::gui
