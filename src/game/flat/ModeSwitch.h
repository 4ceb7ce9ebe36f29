#pragma once
// The modes' key: it opens the mode-select window, whose choice saves the field in play and loads
// the other mode's scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

class ModeSwitch : public engine::Component {
public:
    engine::KeyCode key = engine::KeyCode::M;

    // Saves the field of whichever mode is playing, then loads `sceneName`.
    static void SwitchTo(const std::string& sceneName);
    // Opens the mode-select window over whatever shows.
    static void OpenSelect();

    void LoadFields(engine::Fields& fields) override;
    void Start() override;
    void OnDestroy() override;

private:
    void onKeyDown(engine::KeyCode pressed);
};
