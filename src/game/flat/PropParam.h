#pragma once
// A ball of the flat field: its number and look, and what its contacts with other balls do (two
// equal balls in the field become one of the double value; balls that part push apart).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Rigidbody2D;
}

class PropParam : public engine::Component {
public:
    // The force that pushes a ball away from a ball it stops touching.
    static constexpr float PartingForce = 240;

    int64_t value = 1;
    engine::Ref<engine::GameObject> textObj;
    engine::Rigidbody2D* rigidbody = nullptr;

    void UpdateValue(int64_t v);
    // A contact with `gobj` starts or lasts: equal balls in the field merge into this one.
    void check(engine::GameObject* gobj);
    // Reported by the ball's parts, with the other ball's (or wall's) scene object.
    void CollisionEnter2D(engine::GameObject* gobj);
    void CollisionStay2D(engine::GameObject* gobj);
    void CollisionExit2D(engine::GameObject* gobj);
    // In the field: dropped, not in the hand, not merged away.
    bool isSceneBall() const;

    void LoadFields(engine::Fields& fields) override;
    void Awake() override;
    void Start() override;
};
