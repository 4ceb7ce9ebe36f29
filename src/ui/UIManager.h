#pragma once
// The window manager: a registry of window types by name, opening, hiding and closing by name, and
// window messages delivered synchronously by name. Messages to windows that do not exist are dropped.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/SingletonTemplate.h"
#include "ui/BaseWindow.h"
#include "ui/UILayer.h"

class UIManager : public SingletonTemplate<UIManager> {
public:
    using WindowFactory = std::function<std::unique_ptr<BaseWindow>()>;

    struct WindowInfo {
        WindowFactory type;
        std::string scptName;
        std::unique_ptr<BaseWindow> ins;
        bool isCloseOnCloseAll = true;
        UILayer layer = UILayer::MainUI;
        bool ingoreSceneOprWhenOpen = true;
    };

    void Init();
    void ReqisterWindowType(const std::string& name, WindowFactory type, bool ingoreSceneOprWhenOpen = true);

    BaseWindow* OpenWindow(const std::string& name, UILayer layer, bool isCloseOnCloseAll = true, int sortingOrder = 0);
    void HideWindow(const std::string& name);
    void CloseWindow(const std::string& name);
    void CloseAllWindow(bool force = false);
    BaseWindow* GetWindow(const std::string& name) const;
    bool IsWindowOpen(const std::string& name) const;
    bool IsWindowInit(const std::string& name) const { return GetWindow(name) != nullptr; }
    void SendWindowMessage(const std::string& winName, int msgId, const WindowData& data = {});
    bool CanOprScene() const;

    // Whether the current touch is over the interface; the UI root answers once it exists.
    bool IsTouchUI() const { return touchOverUI ? touchOverUI() : false; }
    std::function<bool()> touchOverUI;

    // name -> "shown" / "hidden" for every window that exists.
    std::map<std::string, std::string> WindowStates() const;

private:
    std::map<std::string, WindowInfo> winInfos;
    bool isInit = false;
};
