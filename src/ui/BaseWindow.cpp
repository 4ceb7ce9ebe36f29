/*
 * Drives a window through its states by way of stage events and two flags. Show attaches the
 * window to its root, and reaching the stage triggers Init; leaving the stage triggers Hide, so
 * closing a window on stage also passes through the hide hooks. Hide keeps the window attached for
 * a later Show, while Close removes and disposes it. SetRoot must come before Show, which
 * otherwise logs an error and does nothing.
 */
#include "ui/BaseWindow.h"

#include "engine/core/Log.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/UIConfig.h"
#include "engine/tween/Tween.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/LeanTweenExt.h"
#include "ui/UIManager.h"

using engine::gui::EventContext;
using engine::gui::GGraph;
using engine::gui::GRoot;
using engine::gui::RelationType;

BaseWindow::BaseWindow(const std::string& windowName) {
    name = windowName;
    // Copied at construction: a later change of the global setting does not reach existing
    // windows.
    bringToFontOnClick = engine::gui::UIConfig::bringWindowToFrontOnClick;
    onAddedToStage.Add([this] { Init(); });
    onRemovedFromStage.Add([this] { Hide(); });
    // A capture listener runs before those of the children, so pressing a child raises the window
    // too.
    onTouchBegin.AddCapture([this](EventContext&) {
        if (bringToFontOnClick && parent()) BringToFront();
    });
}

bool BaseWindow::isTop() const {
    GComponent* p = parent();
    return p && p->numChildren() > 0 && p->GetChildAt(p->numChildren() - 1) == this;
}

engine::gui::GComponent* BaseWindow::frame() const {
    auto f = _frame.lock();
    return f ? f->asCom() : nullptr;
}

void BaseWindow::SetContentPane(std::shared_ptr<GComponent> pane) {
    // Setting the same pane again must not detach it and wire its frame a second time.
    if (pane == _contentPane) return;
    if (_contentPane) RemoveChild(_contentPane.get());
    _contentPane = std::move(pane);
    _frame.reset();
    if (!_contentPane) return;
    AddChild(_contentPane);
    // Sized first; the relation then follows later size changes of the root.
    MakeFullScreen();
    _contentPane->AddRelation(GRoot::inst(), RelationType::Size);
    GObject* f = _contentPane->GetChild("frame");
    GComponent* frameCom = f ? f->asCom() : nullptr;
    if (!frameCom) return;
    _frame = frameCom->weak();
    SetCloseButton(frameCom->GetChild("closeButton"));
    SetDragArea(frameCom->GetChild("dragArea"));
    SetContentArea(frameCom->GetChild("contentArea"));
}

void BaseWindow::SetCloseButton(GObject* button) {
    // The old button may outlive its role, so its listener is removed by id; id 0 means none was
    // added.
    if (auto old = _closeButton.lock()) old->onClick.Remove(closeClickId_);
    _closeButton = button ? button->weak() : std::weak_ptr<GObject>();
    closeClickId_ = button ? button->onClick.Add([this] { Close(); }) : 0;
}

void BaseWindow::SetDragArea(GObject* area) {
    // An unchanged area returns here, so its drag listener is never added twice.
    if (area == dragArea()) return;
    if (auto old = _dragArea.lock()) {
        old->SetDraggable(false);
        old->onDragStart.Remove(dragStartId_);
    }
    _dragArea = area ? area->weak() : std::weak_ptr<GObject>();
    dragStartId_ = 0;
    if (!area) return;
    // An empty graph takes no touches: give it an invisible body of its own size.
    if (GGraph* graph = area->asGraph(); graph && graph->isEmpty())
        graph->DrawRect(graph->width(), graph->height(), 0, engine::Color::clear(), engine::Color::clear());
    area->SetDraggable(true);
    dragStartId_ = area->onDragStart.Add([this](EventContext& context) {
        // Turns a drag of the area into a drag of the window: the area's own drag is cancelled,
        // then the window starts one with the same touch.
        context.PreventDefault();
        if (GObject* a = dragArea()) a->StopDrag();
        StartDrag(context.inputEvent.touchId);
    });
}

void BaseWindow::SetContentArea(GObject* area) {
    _contentArea = area ? area->weak() : std::weak_ptr<GObject>();
}

std::shared_ptr<engine::gui::GComponent> BaseWindow::createUIPage(const std::string& package, const std::string& com) {
    return UIManager::Singleton()->CreateUIPage(package, com, true);
}

void BaseWindow::SetRoot(GComponent* root) {
    _root = root;
}

void BaseWindow::Show() {
    if (!_root) {
        engine::Log::Error("窗口root节点为空");
        return;
    }
    // Holds a reference to the end of the call, since a listener or OnShown may close the window.
    auto keep = shared();
    SetActive(true);
    SetTouchable(true);
    isClose = false;
    isHide = false;
    if (parent() != _root) {
        // Leaving another parent hides the window on the way; it ends shown all the same.
        _root->AddChild(keep);
        SetActive(true);
        SetTouchable(true);
        isHide = false;
    }
    EventDispatcher::Singleton()->DispatchEvent(EventID::WindowOpen, name);
    OnShown();
}

void BaseWindow::Hide() {
    // Set before the event goes out, so listeners already see the window as hidden.
    isHide = true;
    HideWindowImmediately(false);
    EventDispatcher::Singleton()->DispatchEvent(EventID::WindowClose, name);
    OnHide();
}

void BaseWindow::Close() {
    // Leaving the parent may drop the last other reference; this one keeps the window alive until
    // the method ends.
    auto keep = shared();
    isClose = true;
    OnClose();
    HideWindowImmediately(true);
    // Set again because a hook that called Show on the way would have cleared it.
    isClose = true;
}

void BaseWindow::HideWindowImmediately(bool dispose) {
    if (!dispose) {
        SetTouchable(false);
        SetActive(false);
        return;
    }
    if (parent()) RemoveFromParent();
    Dispose();
}

void BaseWindow::Init() {
    // A window can reach the stage many times; only the first arrival runs OnInit.
    if (_inited) return;
    _inited = true;
    OnInit();
}

void BaseWindow::BringToFront() {
    if (GComponent* p = parent()) p->SetChildIndex(this, p->numChildren() - 1);
}

void BaseWindow::CenterOn(GComponent* r, bool restraint) {
    if (!r) return;
    // The casts drop the fraction: a parent 1080 wide and a window 501 wide give 289.5, so x is
    // 289.
    SetXY(static_cast<float>(static_cast<int>((r->width() - width()) * 0.5f)),
          static_cast<float>(static_cast<int>((r->height() - height()) * 0.5f)));
    if (restraint) {
        AddRelation(r, RelationType::Center_Center);
        AddRelation(r, RelationType::Middle_Middle);
    }
}

engine::gui::GComponent* BaseWindow::GetUIObjectByPath(const std::string& path) {
    if (path.empty()) return nullptr;
    GComponent* current = _contentPane.get();
    size_t start = 0;
    // For "a/b" the first pass takes "a" and sets start to 2, the second takes "b" and sets it to
    // 4, past the length 3. Empty segments are skipped, so "a//b" finds the same component. Each
    // named child, the last included, must be a component.
    while (current && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            GObject* child = current->GetChild(std::string_view(path).substr(start, end - start));
            current = child ? child->asCom() : nullptr;
            if (!current) break;
        }
        start = end + 1;
    }
    if (!current) engine::Log::Warning("不能找到ui对象,win name:" + name + ",:" + path);
    return current;
}

void BaseWindow::RepeatWhileAlive(float seconds, std::function<void()> tick) {
    StopRepeating();
    std::weak_ptr<GObject> alive = weak();
    repeatCall_ = LeanTweenExt::RepeatCall(
        nullptr, seconds,
        [alive, tick = std::move(tick)] {
            // Returning false ends the repetition once the window is gone, before tick can touch
            // it.
            if (alive.expired()) return false;
            tick();
            return true;
        },
        true);
}

void BaseWindow::StopRepeating() {
    engine::Tween::cancel(repeatCall_);
    repeatCall_ = -1;
}
