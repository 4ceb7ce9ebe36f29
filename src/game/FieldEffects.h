#pragma once
// Effects on the field: a template placed at depth -2 and tinted, the magnet's trails, and props
// flying along a curve. Balls and the level controller use them alike.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class FieldEffects {
public:
    // The effect made from `resName` at (pos.x, pos.y, -2), its particles and lights tinted with
    // `colour`, gone after `time` seconds (kept when 0); null when the template is missing.
    static engine::GameObject* PlayEffect(const std::string& resName, engine::Vector3 pos,
                                          std::optional<engine::Color> colour, float time);
    static engine::GameObject* PlayMagnetEffectTrail(const std::string& resName, engine::Vector3 pos,
                                                     engine::Transform* parent, engine::Color colour);
    // Gets a window ready to draw the effects and prop models play spawns whose looks nothing else on
    // the field has, so the first of each does not stall its frame.
    static void WarmUp();
    static void PropFly(engine::GameObject* prop, engine::Vector3 startPos, engine::Vector3 endPos, float dir,
                        float vertDir, std::function<void()> endAction);
};
