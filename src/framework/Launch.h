#pragma once
// The component through which the engine enters the game: runs the start-up sequence once, pumps
// input every frame and relays pause, focus and quit to whoever registered for them. The sequence
// itself starts every subsystem, so it lives with the composition root (boot/), which installs it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "framework/BoundAction.h"

class Launch : public engine::Component {
public:
    using FlagAction = BoundAction<bool>;
    using Action = BoundAction<>;

    static Launch* Singleton() { return instance; }

    void RegisterApplicationPauseAct(const FlagAction& act) { applicationPauseAction.push_back(act); }
    void UnRegisterApplicationPauseAct(const FlagAction& act) { RemoveLast(applicationPauseAction, act); }
    void RegisterApplicationQuitAct(const Action& act) { applicationExit.push_back(act); }
    void UnRegisterApplicationQuitAct(const Action& act) { RemoveLast(applicationExit, act); }
    void RegisterApplicationFocusAct(const FlagAction& act) { applicationFocus.push_back(act); }
    void UnRegisterApplicationFocusAct(const FlagAction& act) { RemoveLast(applicationFocus, act); }

    static std::string GetPlatform() { return "android"; }

    using StartupSequence = void (*)(Launch& launch);
    static void SetStartupSequence(StartupSequence sequence) { startupSequence = sequence; }
    // What a later scene's own Launch runs instead, before it removes itself.
    static void SetSceneStart(StartupSequence start) { sceneStart = start; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

private:
    template <class List, class Act>
    static void RemoveLast(List& list, const Act& act) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == act) {
                list.erase(std::next(it).base());
                return;
            }
    }
    void DefaultPause(bool paused) {}
    void DefaultFocus(bool hasFocus);
    void DefaultQuit();

    inline static Launch* instance = nullptr;
    inline static StartupSequence startupSequence = nullptr;
    inline static StartupSequence sceneStart = nullptr;
    std::vector<FlagAction> applicationPauseAction;
    std::vector<Action> applicationExit;
    std::vector<FlagAction> applicationFocus;
};
