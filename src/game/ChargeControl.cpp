#include "game/ChargeControl.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "ui/WindowMessages.h"

using namespace engine;

namespace {
// Seconds a finger rests before the charge gauge shows: a drag only passes through.
constexpr float kChargeGaugeDelay = 0.15f;
}  // namespace

void ChargeControl::UpdateCharge(float dt) {
    level.duringCharge = level.mouseDown && level.canDrag && level.curBall && !level.IsMagnet() && !level.isUnlocking &&
                         !level.duringMagnet;
    if (level.duringCharge) level.chargeCt += dt;
    // The ball in hand shows the stage it has reached: the two charge trails, then fire.
    PropParam3d* ball = level.GetCurBall();
    if (!ball || level.IsMagnet()) return;
    int stage = ChargeStage();
    int trail = stage < 0 ? PropParam3d::ValueTrail : stage;
    if (ball->trailIndex != trail) ball->SetTrailEf(trail);
    // The gauge shows once the finger has rested a moment, at the ball in hand.
    Camera* camera = Camera::main();
    if (!level.duringCharge || level.chargeCt < kChargeGaugeDelay || !camera) return;
    Vector3 screen = camera->WorldToScreenPoint(ball->transform()->position());
    Level3d::SendMainWindow(MainWindowMsg::Charge, Vector2(screen.x, static_cast<float>(Screen::height()) - screen.y));
}

int ChargeControl::ChargeStage() const {
    Config* config = Config::Instance;
    if (!config || config->chargeProp.chargeParams.size() < 3) return -1;
    auto& s = config->chargeProp.chargeParams;
    for (int stage = 2; stage >= 0; --stage)
        if (level.chargeCt >= s[stage].chargeTime) return stage;
    return -1;
}

float ChargeControl::CheckCharge() const {
    int stage = ChargeStage();
    return stage < 0 ? 0 : Config::Instance->chargeProp.chargeParams[stage].power;
}
