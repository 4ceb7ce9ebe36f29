#pragma once
// The input hub's view of the interface's stage: whether a touch is over the interface, the touched
// element, touch moves, and elements that follow the finger.
#include <memory>

#include "framework/InputManager.h"

class GuiInputStage : public InputManager::UIStage {
public:
    static GuiInputStage& Instance();

    bool IsTouchOnUI() const override;
    UIObject* GetTouchTarget() const override;
    std::string NameOf(const UIObject* element) const override;
    void ListenTouchMoves(std::function<void(engine::Vector2)> onMove) override;
    void MoveToTouch(UIObject* element, engine::Vector2 screenPosition) override;
    void AddToRoot(UIObject* element) override;

private:
    std::weak_ptr<engine::gui::GObject> listenedRoot_;
    int moveListener_ = 0;
};
