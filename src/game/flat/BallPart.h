#pragma once
// A part of a flat ball that carries a collider: it reports its contacts to the ball it belongs
// to, naming the other ball (or the wall) it touched.
#include "engine/core/Component.h"

class PropParam;

class BallPart : public engine::Component {
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

private:
    PropParam* Ball() const;
};
