/*
 * Moves property values between an object and a table keyed by controller page. Apply writes the
 * current page's value, or else the default, to the owner; UpdateState goes the other way and
 * stores the owner's present state in the same slot. With neither a page value nor a default,
 * Apply leaves the owner as it is.
 */
#include "engine/gui/Gears.h"

#include <algorithm>

#include "engine/gui/Controller.h"
#include "engine/gui/GObject.h"

namespace engine::gui {

void GearBase::SetController(Controller* controller) {
    // The pages' values and the default are the caller's to give; the current page's value applies.
    controller_ = controller;
    if (controller_) {
        // Held throughout Apply, because setters called there can report back to gears, as SetText
        // does through UpdateGear.
        GObject::GearLock lock(*owner_);
        Apply();
    }
}

std::string GearBase::CurrentPage() const {
    return controller_ ? controller_->selectedPage() : std::string();
}

void GearDisplay::Apply() {
    // Without a controller the object shows; with one, an empty page list hides it.
    bool shown = !controller_ || std::find(pages.begin(), pages.end(), CurrentPage()) != pages.end();
    owner_->SetGearHidden(!shown);
}

void GearXY::Apply() {
    auto it = values.find(CurrentPage());
    const Vector2* v = it != values.end() ? &it->second : (defaultValue ? &*defaultValue : nullptr);
    if (v) owner_->SetXY(v->x, v->y);
}

void GearXY::UpdateState() {
    if (!controller_) return;
    auto it = values.find(CurrentPage());
    // Only an existing page entry is overwritten. A page without one changes the default, and so
    // every other page that relies on it.
    if (it != values.end()) it->second = owner_->xy();
    else defaultValue = owner_->xy();
}

void GearLook::Apply() {
    auto it = values.find(CurrentPage());
    const LookValue* v = it != values.end() ? &it->second : (defaultValue ? &*defaultValue : nullptr);
    if (!v) return;
    // v points into the stored values, so an UpdateState between these setters would overwrite
    // fields not yet applied.
    owner_->SetAlpha(v->alpha);
    owner_->SetRotation(v->rotation);
    owner_->SetGrayed(v->grayed);
    owner_->SetTouchable(v->touchable);
}

void GearLook::UpdateState() {
    if (!controller_) return;
    // All four properties are stored together, even when just one of them changed.
    LookValue now{owner_->alpha(), owner_->rotation(), owner_->grayed(), owner_->touchable()};
    auto it = values.find(CurrentPage());
    if (it != values.end()) it->second = now;
    else defaultValue = now;
}

void GearString::Apply() {
    auto it = values.find(CurrentPage());
    const std::string* v = it != values.end() ? &it->second : (defaultValue ? &*defaultValue : nullptr);
    if (!v) return;
    if (icon_) owner_->SetIcon(*v);
    else owner_->SetText(*v);
}

void GearString::UpdateState() {
    if (!controller_) return;
    std::string now = icon_ ? owner_->icon() : owner_->text();
    auto it = values.find(CurrentPage());
    if (it != values.end()) it->second = now;
    else defaultValue = now;
}

}  // namespace engine::gui
