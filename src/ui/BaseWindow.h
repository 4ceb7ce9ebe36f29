#pragma once
// The base of every window: its life cycle (initialised once, shown, hidden, closed) and the entry
// point of window messages.
#include <string>

#include "ui/WindowData.h"

class BaseWindow {
public:
    explicit BaseWindow(std::string name) : name_(std::move(name)) {}
    virtual ~BaseWindow() = default;

    const std::string& name() const { return name_; }
    bool IsShow() const { return !isHide && !isClose; }
    bool IsHide() const { return isHide; }
    bool IsClose() const { return isClose; }

    void Init();
    void Show();
    void Hide();
    void Close();

    virtual void HandleMessage(int msgId, const WindowData& para) {}

protected:
    virtual void OnInit() {}
    virtual void OnShown() {}
    virtual void OnHide() {}
    virtual void OnClose() {}

private:
    std::string name_;
    bool isHide = true;
    bool isClose = false;
    bool _inited = false;
};
