#pragma once
// Charging a drop: a finger held still on the field with a ball in hand charges it, through the
// stages of the scene's Config.
class Level3d;

class ChargeControl {
public:
    explicit ChargeControl(Level3d& level) : level(level) {}

    void UpdateCharge(float dt);
    // The downward push of the charge reached so far; 0 below the first stage.
    float CheckCharge() const;
    // The highest stage reached (0..2), -1 for none.
    int ChargeStage() const;

private:
    Level3d& level;
};
