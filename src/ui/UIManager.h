#pragma once
// The window manager: the nine UI layers under the UI root, package loading, a registry of window
// types by name with opening, hiding and closing by name (a window is made on its first opening),
// and window messages delivered synchronously by name. Messages to windows that do not exist are
// dropped.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/SingletonTemplate.h"
#include "ui/BaseWindow.h"
#include "ui/PackageComNamePair.h"
#include "ui/UILayer.h"
#include "ui/WindowInfo.h"

namespace engine {
class AudioClip;
}

class UIManager : public SingletonTemplate<UIManager> {
public:
    using GObject = engine::gui::GObject;
    using GComponent = engine::gui::GComponent;

    UIManager();
    ~UIManager();

    void Init();
    bool isInit = false;

    void LoadPackage(const std::string& packageName);
    void RemovePackage(const std::string& packageName);
    std::string GetItemUrl(const std::string& pkgName, const std::string& resName) const;
    std::shared_ptr<GObject> CreateObject(const std::string& pkgName, const std::string& resName);
    std::shared_ptr<GComponent> CreateUIPage(const PackageComNamePair& resCfg, bool resize);
    std::shared_ptr<GComponent> CreateUIPage(const std::string& packageName, const std::string& resName, bool resize);
    void SetButtonAudio(std::shared_ptr<const engine::AudioClip> clip);
    void SetButtonAudioVolume(float v);
    // The current touch is over the interface; the level controller leaves such touches alone.
    bool IsTouchUI() const;

    // Registers a window class under its own name (T::WindowName).
    template <class T>
    void ReqisterWindowType() {
        ReqisterWindowType(
            T::WindowName, [] { return std::make_shared<T>(); }, true);
    }
    void ReqisterWindowType(const std::string& name, WindowFactory type, bool ingoreSceneOprWhenOpen = true);
    bool CanOprScene() const;

    GComponent* GetLayerRoot(UILayer layer) const;
    UILayer GetWinLayer(const std::string& winName) const;
    BaseWindow* OpenWindow(const std::string& name, UILayer layer, bool isCloseOnCloseAll = true, int sortingOrder = 0);
    void HideWindow(const std::string& name);
    void CloseWindow(const std::string& name);
    BaseWindow* GetWindow(const std::string& name) const;
    bool IsWindowOpen(const std::string& name) const;
    bool IsWindowInit(const std::string& name) const { return GetWindow(name) != nullptr; }
    UILayer GetOpenWindowLayer(const std::string& name) const;
    int GetOpenWindowSortingOrder(const std::string& name) const;
    void SendWindowMessage(const std::string& winName, int msgId, const WindowData& data = {});
    void CloseAllWindow(bool force = false);
    // A window name, then children by name: "MainWindow/collectCoinCom/collectBtn".
    GObject* GetWindowChildByPath(const std::string& path) const;
    static bool IsNull(const GObject* gObj);

    // The registered names in registry order.
    std::vector<std::string> WindowNames() const;

private:
    std::map<std::string, WindowInfo> winInfos;
    std::vector<std::string> registryOrder;
    std::map<UILayer, GComponent*> layerRoots;
    std::shared_ptr<GComponent> layerComponent;
};
