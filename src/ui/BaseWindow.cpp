#include "ui/BaseWindow.h"

#include "framework/EventDispatcher.h"
#include "framework/EventID.h"

void BaseWindow::Init() {
    if (_inited) return;
    _inited = true;
    OnInit();
}

void BaseWindow::Show() {
    Init();
    if (isClose || !isHide) return;
    isHide = false;
    OnShown();
    EventDispatcher::Singleton()->DispatchEvent(EventID::WindowOpen, name_);
}

void BaseWindow::Hide() {
    if (isClose || isHide) return;
    isHide = true;
    OnHide();
    EventDispatcher::Singleton()->DispatchEvent(EventID::WindowClose, name_);
}

void BaseWindow::Close() {
    if (isClose) return;
    Hide();
    isClose = true;
    OnClose();
}
