/*
 * Moves the main camera for short effects and otherwise holds it at the x and z it woke with.
 * MinorShake and MajorShake each start a Zoom and a Shake of equal length, which RunFor steps
 * frame by frame. The two can overlap because Zoom changes only y and Shake only x and z. While a
 * room is being unlocked, both the effects and the pinning stand back.
 */
#include "game/CameraCtr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "framework/LeanTweenExt.h"
#include "game/Level3d.h"

using namespace engine;

namespace {
bool Unlocking() {
    return Level3d::Instance && Level3d::Instance->isUnlocking;
}
}  // namespace

void CameraCtr::Awake() {
    origPos = transform()->position();
    Instance = this;
}

void CameraCtr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// y is kept as it is; duringMove suspends the pinning, which would otherwise undo a running shake.
void CameraCtr::FixedUpdate() {
    if (duringMove || Unlocking()) return;
    Vector3 p = transform()->position();
    transform()->SetPosition({origPos.x, p.y, origPos.z});
}

// Calls `step` every frame, starting now, until `duration` has passed; then puts the camera back.
int CameraCtr::RunFor(float duration, std::function<void(float passed)> step) {
    duringMove = true;
    float start = Time::time();
    Ref<CameraCtr> self = this;
    return LeanTweenExt::RepeatCall(
        gameObject(), 0,
        [self, start, duration, step] {
            // This test also covers `step`, whose lambdas hold a plain `this`.
            if (!self) return false;
            float passed = Time::time() - start;
            if (passed < duration) {
                step(passed);
                return true;
            }
            self->duringMove = false;
            self->transform()->SetPosition(self->origPos);
            return false;
        },
        true);
}

// Offsets start from origPos, not from the current place, so the jitter never adds up.
void CameraCtr::Shake(float duration, float magnitude) {
    if (Unlocking()) return;
    RunFor(duration, [this, magnitude](float) {
        float y = transform()->position().y;
        transform()->SetPosition({origPos.x + magnitude * Random::Range(-1.0f, 1.0f), y,
                                  origPos.z + magnitude * Random::Range(-1.0f, 1.0f)});
    });
}

// The dip grows by duration / magnitude each frame, so a larger magnitude dips less: 0.2 / 5
// lowers y by 0.04 a frame.
void CameraCtr::Zoom(float duration, float magnitude) {
    if (Unlocking()) return;
    RunFor(duration, [this, duration, magnitude](float) {
        Vector3 p = transform()->position();
        transform()->SetPosition({p.x, p.y - duration / magnitude, p.z});
    });
}

void CameraCtr::MinorShake() {
    Tween::cancel(gameObject());
    Zoom(0.1f, 3);
    Shake(0.1f, 0.3f);
}

void CameraCtr::MajorShake() {
    Tween::cancel(gameObject());
    Zoom(0.2f, 5);
    Shake(0.2f, 1);
}
