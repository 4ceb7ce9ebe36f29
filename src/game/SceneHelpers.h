#pragma once
// Small scene components: the border volume, the upright label, the idle spinner, the background fit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Removes balls in play that touch the border volume.
class BorderTrigger : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Remove(engine::GameObject* object);
};

// Keeps a ball's number label upright.
class AlwaysUp : public engine::Component {
public:
    bool AwalysFront = false;
    engine::Vector3 initLocalPos;

    void LoadFields(engine::Fields& fields) override;
    void Awake() override;
    void Update() override;
};

// Turns a decorative ball to new random angles every two seconds.
class BallRotate : public engine::Component {
public:
    void Start() override { Rotate(); }
    void Rotate();
};

// Scales a background sprite so that it covers the screen.
class BackgroundScaler : public engine::Component {
public:
    static constexpr float Offset = 0.01f;
    engine::Vector2 sizeInWorld;
    void Awake() override;
};
