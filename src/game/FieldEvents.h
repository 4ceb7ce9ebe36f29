#pragma once
// The field's events, our own rules on top of the ball's mechanisms: lock waves that chain balls
// (on level-ups and every `lockBallGap` seconds of active play), a chained ball falling in every
// `locakBallsFallGap` seconds of active play, neither beyond the chained share `lockWaveMaxShare`,
// and a coin ball for every opened room.
#include <vector>

class Level3d;

class FieldEvents {
public:
    explicit FieldEvents(Level3d& level) : level(level) {}

    // One frame of the idle and lock timers, and a falling chained ball when one is due; the level
    // controller runs its rating check between this and CheckLockWave.
    void Tick(float dt);
    // A lock wave when one is due and the player is active; both timers rest while idle.
    void CheckLockWave();
    void GenerateLockBall();
    void LockBall(bool levelUp);
    // A lock wave, unless the field is chained enough already (the level controller's lockWaveMaxShare).
    void LockWave(bool levelUp);
    void SetCoinBall();

private:
    std::vector<int> ShuffledChildIndexes() const;
    // How many more balls may be chained before the field passes lockWaveMaxShare.
    int ChainRoom() const;

    Level3d& level;
};
