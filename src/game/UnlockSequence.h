#pragma once
// The room unlock: when the largest value reaches the barrier's number, the ball holding it grows,
// strikes the barrier and breaks it, the field moves one room on and balls too small to spawn any
// more go.
class Level3d;
class PropParam3d;
namespace engine {
struct Vector3;
}

class UnlockSequence {
public:
    explicit UnlockSequence(Level3d& level) : level(level) {}

    void checkUnlockRoom();

private:
    void StartUnlock(PropParam3d* target);
    void StrikeBarrier(PropParam3d* target, engine::Vector3 label, float dir, float dip);
    void BreakBarrier(PropParam3d* target, engine::Vector3 label);
    void UnlockWithoutBall();
    void RebuildRooms();

    Level3d& level;
};
