#include "game/ChargeControl.h"

#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"

void ChargeControl::UpdateCharge(float dt) {
    level.duringCharge = level.mouseDown && level.canDrag && level.curBall && !level.IsMagnet() && !level.isUnlocking && !level.duringMagnet;
    if (level.duringCharge) level.chargeCt += dt;
    // The ball in hand shows the stage it has reached: the two charge trails, then fire.
    PropParam3d* ball = level.GetCurBall();
    if (!ball || level.IsMagnet()) return;
    int stage = ChargeStage();
    int trail = stage < 0 ? PropParam3d::ValueTrail : stage;
    if (ball->trailIndex != trail) ball->SetTrailEf(trail);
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
