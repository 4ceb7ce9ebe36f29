/*
 * Answers the input hub's questions from the GUI stage and root, so the hub needs no GUI types of
 * its own. At most one touch-move listener is held, remembered by its id and a weak reference to
 * the root it was added to.
 */
#include "ui/GuiInputStage.h"

#include "engine/gui/GObject.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/Stage.h"

using engine::gui::GRoot;
using engine::gui::Stage;

GuiInputStage& GuiInputStage::Instance() {
    static GuiInputStage stage;
    return stage;
}

bool GuiInputStage::IsTouchOnUI() const {
    return Stage::inst().isTouchOnUI();
}

UIObject* GuiInputStage::GetTouchTarget() const {
    return Stage::inst().touchTarget();
}

std::string GuiInputStage::NameOf(const UIObject* element) const {
    return element ? element->name : std::string();
}

void GuiInputStage::ListenTouchMoves(std::function<void(engine::Vector2)> onMove) {
    // The old listener goes first, so an empty onMove simply stops listening.
    if (auto root = listenedRoot_.lock()) root->onTouchMove.Remove(moveListener_);
    listenedRoot_.reset();
    if (!onMove || !GRoot::exists()) return;
    GRoot* root = GRoot::inst();
    moveListener_ = root->onTouchMove.Add(
        [onMove = std::move(onMove)](engine::gui::EventContext& context) { onMove(context.inputEvent.position); });
    listenedRoot_ = root->weak();
}

void GuiInputStage::MoveToTouch(UIObject* element, engine::Vector2 screenPosition) {
    if (!element || !element->parent()) return;
    // SetXY works in the parent's coordinates, so the screen position is converted through the
    // parent, not the element.
    engine::Vector2 local = element->parent()->GlobalToLocal(screenPosition);
    element->SetXY(local.x, local.y);
}

void GuiInputStage::AddToRoot(UIObject* element) {
    if (element) GRoot::inst()->AddChild(element->shared());
}
