/*
 * Runs one promotional position through the messaging service. Start registers callbacks and
 * starts the service; the success callback loads the position, and from then on Update makes timed
 * attempts until ShowInner finds it ready. The flags carry the progress: isInnerLoaded opens the
 * attempts, isInnerShown ends them, and closed_ and hiddenForWindow_ decide whether
 * KeepClearOfWindows may bring the position back. One instance survives scene loads, and its
 * destruction also destroys the position.
 */
#include "services/BTManager.h"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "sdk/messaging/Messaging.h"
#include "sdk/messaging/MessagingSettings.h"

using sdk::Messaging;

namespace {

// The desktop's language in place of the phone's: the letters before '_' of LC_ALL or LANG
// ("de_DE.UTF-8" -> "de"); "en" when neither names one.
std::string SystemLanguage() {
    // LC_ALL is asked first, as it overrides LANG. An unset variable leaves the code empty and
    // plain "C" gives a single letter; both are too short, so the next name is tried.
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        std::string code;
        for (const char* c = value; c && *c && std::isalpha(static_cast<unsigned char>(*c)) && code.size() < 3; ++c)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (code.size() >= 2 && code != "c") return code;
    }
    return "en";
}

}  // namespace

std::string BTManager::NotificationStyle() {
    const std::vector<std::pair<std::string, std::string>> style = {{"titleColor", "-65536"},
                                                                    {"bodyColor", "-116776961"},
                                                                    {"bgColor", "-16711936"},
                                                                    {"titleSize", "20.0"},
                                                                    {"bodySize", "16.0"}};
    std::string text = "{";
    // Entries are joined with no escaping, so names and values must hold no quotes or backslashes.
    for (size_t i = 0; i < style.size(); ++i)
        text += (i ? "," : "") + ("\"" + style[i].first + "\":\"" + style[i].second + "\"");
    return text + "}";
}

void BTManager::Log(const std::string& text) {
    engine::Log::Info("[BTManager]" + text);
}

void BTManager::Start() {
    // One manager a run: the scene that brought it may load again.
    if (instance && instance.get() != this) {
        // The duplicate goes before it touches the service; its OnDestroy sees another instance
        // and leaves the position alone.
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    btKey = sdk::MessagingSettings::Load().appKey;
    sdk::MessagingEvents events;
    // The callbacks can run after this call has ended, so they hold a Ref and test it before use.
    engine::Ref<BTManager> self = this;
    events.startSucceeded = [self] {
        if (self) self->OnInitSuccess();
    };
    events.startFailed = [](const std::string& error) { Log("bt sdk init failed, error:" + error); };
    events.shown = [](int id) { Log("inner position shown:" + std::to_string(id)); };
    events.showFailed = [](int id, const std::string& error) {
        Log("inner position show failed:" + std::to_string(id) + " " + error);
    };
    events.closed = [self](int id) {
        Log("inner position closed:" + std::to_string(id));
        // Once closed, the position must not return when a window shuts; KeepClearOfWindows checks
        // this flag.
        if (self) self->closed_ = true;
    };
    Messaging::Start(btKey, std::move(events));
    lastTime = engine::Time::time();
    Messaging::SetNotificationStyle(NotificationStyle());
}

void BTManager::OnInitSuccess() {
    Log("bt sdk init success:" + std::to_string(engine::Time::time()));
    inited = true;
    const std::string language = SystemLanguage();
    Log("systemLanguage:" + language);
    Messaging::SetAppLanguage(language);
    Messaging::CreatePosition(innerPid);
    // Size first, then the corner: on a 1920 x 1080 screen the corner is at 1705, 248, and the
    // width of 195 leaves 20 pixels free at the right.
    Messaging::SetDisplayRect(innerPid, 195, 420, engine::Screen::width() - 215, engine::Screen::height() / 2 - 292);
    Messaging::LoadPosition(innerPid, "");
    isInnerLoaded = true;
}

void BTManager::Update() {
    KeepClearOfWindows();
    if (!isInnerLoaded || isInnerShown || checkCount >= MaxShowAttempts) return;
    const float now = engine::Time::time();
    // The first gap runs from Start. Attempts lie more than 3 seconds apart, so the 60 allowed
    // cover at least three minutes.
    if (now - lastTime <= ShowAttemptGap) return;
    // Not over the settings or the shop; the attempt waits for the first frame after they close.
    if (blockingWindowOpen && blockingWindowOpen()) return;
    lastTime = now;
    // An attempt counts even when ShowInner finds the position not ready; waiting for a window
    // does not.
    ++checkCount;
    ShowInner();
}

// While the settings or the shop is open the shown position steps aside, and comes back after.
void BTManager::KeepClearOfWindows() {
    if (!isInnerShown || closed_ || !blockingWindowOpen) return;
    const bool blocked = blockingWindowOpen();
    // IsShowing is asked so that a position hidden by other means is not marked here and later
    // shown again.
    if (blocked && !hiddenForWindow_ && Messaging::IsShowing(innerPid)) {
        Log("inner hidden while a window is open");
        Messaging::HidePosition(innerPid);
        hiddenForWindow_ = true;
    } else if (!blocked && hiddenForWindow_) {
        Log("inner shown again");
        Messaging::ShowPosition(innerPid);
        hiddenForWindow_ = false;
    }
}

void BTManager::ShowInner() {
    if (!Messaging::CanDisplay(innerPid)) {
        Log("bt can not play inner, not ready");
        return;
    }
    Log("show inner:" + std::to_string(engine::Time::time()));
    // Set before the show call and not taken back if showing fails, so the automatic offer is not
    // repeated.
    isInnerShown = true;
    Messaging::ShowPosition(innerPid);
}

void BTManager::HideInner() {
    Messaging::HidePosition(innerPid);
}

void BTManager::DestroyInner() {
    Messaging::DestroyPosition(innerPid);
}

void BTManager::SendInnerMessage(const std::string& json) {
    if (!Messaging::IsShowing(innerPid)) {
        Log("inner未显示，无法send inner message");
        return;
    }
    Log("inner post message:" + json);
    Messaging::PostMessage(json);
}

void BTManager::ToastMessage(const std::string& message, float duration) {
    Log("call ToastMessage " + message);
    Messaging::Toast(message, duration);
}

void BTManager::SetDeviceToken(const std::string& token) {
    if (token.empty()) return;
    Log("set device token");
    Messaging::SetDeviceToken(token);
}

void BTManager::OnDestroy() {
    if (instance.get() != this) return;
    Messaging::DestroyPosition(innerPid);
    instance = nullptr;
}

void BTManager::OnApplicationPause(bool paused) {
    if (paused) Messaging::Pause();
}

void BTManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) Messaging::Resume();
}
