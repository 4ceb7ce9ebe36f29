#pragma once
// The messaging service's promotional position in the game: the inner position, a 195 x 420 pixel
// panel near the right edge. Placed in the 3D scene (and kept over scene loads), it starts the
// service, loads the position and offers it once, automatically, at a moment when neither the
// settings nor the shop is open, and hides it while one of them is. It forwards pause and focus to
// the service and passes a few calls through. Nothing in the game calls it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BTManager : public engine::Component {
public:
    // Answers whether a window that the position must not cover is open (the settings, the shop).
    using WindowCheck = bool (*)();
    static void SetBlockingWindowCheck(WindowCheck check) { blockingWindowOpen = check; }

    static constexpr int MaxShowAttempts = 60;
    static constexpr float ShowAttemptGap = 3;

    std::string btKey;  // from the service's settings; never logged
    int innerPid = 130;
    inline static engine::Ref<BTManager> instance;
    bool inited = false;
    bool isInnerLoaded = false;
    bool isInnerShown = false;
    float lastTime = 0;
    int checkCount = 0;

    void ShowInner();
    void HideInner();
    void DestroyInner();
    void SendInnerMessage(const std::string& json);
    void ToastMessage(const std::string& message, float duration);
    void SetDeviceToken(const std::string& token);
    void ShowPop() {}
    void DestroyPop() {}
    bool CanDisplayPop() const { return false; }
    static void Log(const std::string& text);

    // The notification style handed to the service at start.
    static std::string NotificationStyle();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void OnInitSuccess();
    void KeepClearOfWindows();

    bool hiddenForWindow_ = false;
    bool closed_ = false;
    inline static WindowCheck blockingWindowOpen = nullptr;
};
