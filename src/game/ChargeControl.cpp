#include "game/ChargeControl.h"

#include "game/Config.h"
#include "game/Level3d.h"

void ChargeControl::UpdateCharge(float dt) {
    level.duringCharge = level.mouseDown && level.canDrag && level.curBall && !level.IsMagnet() && !level.isUnlocking && !level.duringMagnet;
    if (level.duringCharge) level.chargeCt += dt;
}

float ChargeControl::CheckCharge() const {
    Config* config = Config::Instance;
    if (!config || config->chargeProp.chargeParams.size() < 3) return 0;
    auto& s = config->chargeProp.chargeParams;
    if (level.chargeCt >= s[2].chargeTime) return s[2].power;
    if (level.chargeCt >= s[1].chargeTime) return s[1].power;
    if (level.chargeCt >= s[0].chargeTime) return s[0].power;
    return 0;
}
