#pragma once
// A window that only remembers the messages it receives, registered under a real window's name.
#include <utility>
#include <vector>

#include "ui/BaseWindow.h"
#include "ui/UIManager.h"

class RecordingWindow : public BaseWindow {
public:
    using BaseWindow::BaseWindow;
    void HandleMessage(int msgId, const WindowData& para) override { messages.emplace_back(msgId, para); }
    std::vector<std::pair<int, WindowData>> messages;

    static RecordingWindow*& Last() {
        static RecordingWindow* last = nullptr;
        return last;
    }
    // Replaces the game's window of that name: the window manager registers the game's windows first.
    static void Register(const std::string& name) {
        UIManager::Singleton()->Init();
        UIManager::Singleton()->ReqisterWindowType(name, [name] {
            auto window = std::make_shared<RecordingWindow>(name);
            Last() = window.get();
            return window;
        });
    }
};
