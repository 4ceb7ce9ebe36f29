#pragma once
// The messaging stand-in: promotional positions (small views over the game, each filled by the
// service) and the service's pass-through calls. A started service creates positions by id, places
// them in a rectangle of screen pixels, loads them in the background and shows them when asked;
// its answers come on the main thread a frame or more later. What a position shows comes from the
// stand-in's settings (MessagingSettings); in a window and headless alike it is an interface panel
// on the stage with a close button.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "sdk/messaging/MessagingSettings.h"

namespace engine::gui {
class GComponent;
}

namespace sdk {

struct MessagingEvents {
    std::function<void()> startSucceeded;
    std::function<void(const std::string& error)> startFailed;
    std::function<void(int positionId)> shown;
    std::function<void(int positionId, const std::string& error)> showFailed;
    std::function<void(int positionId)> closed;
};

class Messaging : public engine::EngineSystem {
public:
    // Starts the service with the application's key; exactly one of the start events follows.
    static void Start(const std::string& appKey, MessagingEvents events);
    static void SetNotificationStyle(const std::string& styleJson);
    static void SetAppLanguage(const std::string& language);

    static void CreatePosition(int id);
    // Pixels from the screen's top-left.
    static void SetDisplayRect(int id, int width, int height, int left, int top);
    static void LoadPosition(int id, const std::string& source);
    static bool CanDisplay(int id);
    static void ShowPosition(int id);
    static void HidePosition(int id);
    static void DestroyPosition(int id);
    static bool IsShowing(int id);

    static void PostMessage(const std::string& json);
    static void Toast(const std::string& message, float seconds);
    static void SetDeviceToken(const std::string& token);
    static void Pause();
    static void Resume();

    // The panel of a shown position (null when none shows), for tests and the dump.
    static engine::gui::GComponent* PanelOf(int id);
    static bool paused();

    ~Messaging() override;

private:
    struct Position {
        int width = 0, height = 0, left = 0, top = 0;
        bool loading = false, loaded = false;
        std::shared_ptr<engine::gui::GComponent> panel;
    };
    static Messaging& Self();
    Position* Find(int id, const char* call);
    void BuildPanel(int id, Position& position);
    void Close(int id);

    MessagingSettings settings_;
    MessagingEvents events_;
    bool started_ = false, paused_ = false;
    std::map<int, Position> positions_;
};

}  // namespace sdk
