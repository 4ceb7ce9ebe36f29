#pragma once
// The base of every window: an interface component that the window manager places under a layer
// root. It gives a window its life cycle (initialised once when it first reaches the stage,
// shown, hidden, closed) and the hooks a window overrides, announces opening and closing on the
// event bus, and takes an optional frame from its content ("frame" with "closeButton",
// "dragArea" and "contentArea").
#include <functional>
#include <memory>
#include <string>

#include "engine/gui/GComponent.h"
#include "ui/WindowData.h"

class BaseWindow : public engine::gui::GComponent {
public:
    using GObject = engine::gui::GObject;
    using GComponent = engine::gui::GComponent;

    explicit BaseWindow(const std::string& windowName);

    bool IsShow() const { return !isHide && !isClose; }
    bool IsHide() const { return isHide; }
    void SetIsHide(bool v) { isHide = v; }
    bool IsClose() const { return isClose; }
    void SetIsClose(bool v) { isClose = v; }
    // Has a parent; is its parent's last child.
    bool isShowing() const { return parent() != nullptr; }
    bool isTop() const;

    GComponent* contentPane() const { return _contentPane.get(); }
    void SetContentPane(std::shared_ptr<GComponent> pane);
    // Weakly held: a replaced content pane takes its frame parts with it.
    GComponent* frame() const;
    GObject* closeButton() const { return _closeButton.lock().get(); }
    void SetCloseButton(GObject* button);
    GObject* dragArea() const { return _dragArea.lock().get(); }
    void SetDragArea(GObject* area);
    GObject* contentArea() const { return _contentArea.lock().get(); }
    void SetContentArea(GObject* area);

    // The window manager's page of that package component, sized to the UI root.
    std::shared_ptr<GComponent> createUIPage(const std::string& package, const std::string& com);

    void SetRoot(GComponent* root);
    GComponent* root() const { return _root; }
    void Show();
    void Hide();
    void Close();
    // Without dispose: no touches and inactive, still a child of its root. With dispose: out of
    // its root and ended.
    void HideWindowImmediately(bool dispose);
    // Runs OnInit once.
    void Init();
    void BringToFront();
    void CenterOn(GComponent* r, bool restraint);

    virtual void HandleMessage(int msgId, const WindowData& para) {}
    // A component below the content pane by names separated by '/'; null (logged) when missing.
    GComponent* GetUIObjectByPath(const std::string& path);

    bool bringToFontOnClick = false;

protected:
    virtual void OnInit() {}
    virtual void OnShown() {}
    virtual void OnHide() {}
    virtual void OnClose() {}
    // Runs `tick` now and then every `seconds` of unscaled time while the window lives, until
    // StopRepeating; a new call replaces the last. How a shown window follows a state nobody
    // tells it about (whether a video is ready).
    void RepeatWhileAlive(float seconds, std::function<void()> tick);
    void StopRepeating();

private:
    bool isHide = false;
    bool isClose = false;
    bool _inited = false;
    GComponent* _root = nullptr;
    std::shared_ptr<GComponent> _contentPane;
    std::weak_ptr<GObject> _frame;
    std::weak_ptr<GObject> _closeButton;
    int closeClickId_ = 0;
    std::weak_ptr<GObject> _dragArea;
    int dragStartId_ = 0;
    std::weak_ptr<GObject> _contentArea;
    int repeatCall_ = -1;
};
