#pragma once
// Switches between the 3D mode and the flat mode with one key (until the game has a mode-select
// window): the field in play is saved, then the other mode's scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

class ModeSwitch : public engine::Component {
public:
    std::string scene;  // the other mode's scene
    engine::KeyCode key = engine::KeyCode::M;

    // Saves the field of whichever mode is playing, then loads `sceneName`.
    static void SwitchTo(const std::string& sceneName);

    void LoadFields(engine::Fields& fields) override;
    void Start() override;
    void OnDestroy() override;

private:
    void onKeyDown(engine::KeyCode pressed);
};
