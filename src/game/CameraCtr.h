#pragma once
// The main camera's controller: shakes and dips on blasts and magnets, pinned in x and z otherwise.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraCtr : public engine::Component {
public:
    inline static CameraCtr* Instance = nullptr;

    engine::Vector3 origPos;
    bool duringMove = false;

    void Shake(float duration, float magnitude);
    void Zoom(float duration, float magnitude);
    void MinorShake();
    void MajorShake();

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    int RunFor(float duration, std::function<void(float passed)> step);
};
