#include "ui/UIManager.h"

#include "engine/core/Log.h"

void UIManager::Init() {
    if (isInit) return;
    isInit = true;
}

void UIManager::ReqisterWindowType(const std::string& name, WindowFactory type, bool ingoreSceneOprWhenOpen) {
    WindowInfo& info = winInfos[name];
    info.scptName = name;
    info.type = std::move(type);
    info.ingoreSceneOprWhenOpen = ingoreSceneOprWhenOpen;
}

BaseWindow* UIManager::OpenWindow(const std::string& name, UILayer layer, bool isCloseOnCloseAll, int) {
    auto it = winInfos.find(name);
    if (it == winInfos.end()) {
        engine::Log::Error("窗口类没有注册:" + name);
        return nullptr;
    }
    WindowInfo& info = it->second;
    info.isCloseOnCloseAll = isCloseOnCloseAll;
    info.layer = layer;
    if (!info.ins || info.ins->IsClose()) {
        engine::Log::Error("加载 cs win:" + info.scptName);
        info.ins = info.type();
    }
    if (info.ins->IsHide()) info.ins->Show();
    return info.ins.get();
}

void UIManager::HideWindow(const std::string& name) {
    if (BaseWindow* w = GetWindow(name)) w->Hide();
}

void UIManager::CloseWindow(const std::string& name) {
    auto it = winInfos.find(name);
    if (it == winInfos.end() || !it->second.ins) return;
    std::unique_ptr<BaseWindow> window = std::move(it->second.ins);
    window->Close();
}

void UIManager::CloseAllWindow(bool force) {
    for (auto& [name, info] : winInfos)
        if (force || info.isCloseOnCloseAll) CloseWindow(info.scptName);
}

BaseWindow* UIManager::GetWindow(const std::string& name) const {
    auto it = winInfos.find(name);
    if (it == winInfos.end() || !it->second.ins || it->second.ins->IsClose()) return nullptr;
    return it->second.ins.get();
}

bool UIManager::IsWindowOpen(const std::string& name) const {
    BaseWindow* w = GetWindow(name);
    return w && !w->IsHide();
}

void UIManager::SendWindowMessage(const std::string& winName, int msgId, const WindowData& data) {
    if (BaseWindow* w = GetWindow(winName)) w->HandleMessage(msgId, data);
}

bool UIManager::CanOprScene() const {
    for (auto& [name, info] : winInfos)
        if (info.ins && info.ins->IsShow() && info.ingoreSceneOprWhenOpen) return false;
    return true;
}

std::map<std::string, std::string> UIManager::WindowStates() const {
    std::map<std::string, std::string> out;
    for (auto& [name, info] : winInfos)
        if (info.ins && !info.ins->IsClose()) out[name] = info.ins->IsHide() ? "hidden" : "shown";
    return out;
}
