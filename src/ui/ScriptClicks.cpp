#include "ui/ScriptClicks.h"

#include "engine/core/Screen.h"
#include "engine/gui/GObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptPlayer.h"
#include "ui/UIManager.h"

void ScriptClicks::Install() {
    engine::ScriptPlayer::SetClickHandler(&ScriptClicks::Click);
}

bool ScriptClicks::Click(const std::string& path) {
    engine::gui::GObject* element = UIManager::Singleton()->GetWindowChildByPath(path);
    if (!element) return false;
    const engine::Vector2 centre = element->LocalToGlobal({element->width() * 0.5f, element->height() * 0.5f});
    // Stage pixels run down from the top; input positions up from the bottom.
    const engine::Vector2 at{centre.x, static_cast<float>(engine::Screen::height()) - centre.y};
    engine::InputSystem& input = engine::InputSystem::Get();
    input.MouseMove(at);
    input.MouseButtonDown(0, at);
    // Applied a frame later: a press the stage sees, then its release.
    input.MouseButtonUp(0, at);
    return true;
}
