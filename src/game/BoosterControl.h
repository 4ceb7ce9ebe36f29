#pragma once
// The level controller's boosters: the random ball, the magnet (free every chain, pull one pair of
// each value together) and clearing the field at the end of a round.
#include "engine/core/Math.h"

class Level3d;
class PropParam3d;
namespace engine {
class GameObject;
}

class BoosterControl {
public:
    explicit BoosterControl(Level3d& level) : level(level) {}

    void UseRandomBall();
    void SetMagnetBall();
    void CancelProp();
    void UseMagnet(engine::Vector3 startPos);
    void ClearBall(bool keep3);

private:
    void MagnetWork(PropParam3d* magnet);
    void StretchTrail(engine::GameObject* trail, PropParam3d* magnet, PropParam3d* end, float delay);
    void MagnetEnd(PropParam3d* magnet);
    void FinishClear(bool keep3);

    Level3d& level;
};
