/*
 * Passes the 2D contacts of a collider on to the PropParam above it. Both sides are resolved to
 * whole balls first, so the ball's handlers compare balls and not their parts; a wall arrives as
 * itself.
 */
#include "game/flat/BallPart.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collision2D.h"
#include "game/flat/PropParam.h"

using engine::Collision2D;
using engine::GameObject;

namespace {

// The ball the other collider belongs to, or the collider's own object when it is no ball.
GameObject* OtherObject(const Collision2D& collision) {
    // The ball's handlers can therefore be given null.
    if (!collision.gameObject) return nullptr;
    auto* ball = collision.gameObject->GetComponentInParent<PropParam>();
    return ball ? ball->gameObject() : collision.gameObject;
}

}  // namespace

PropParam* BallPart::Ball() const {
    // Looked up at every contact, so no pointer is kept that could outlive the ball.
    return gameObject()->GetComponentInParent<PropParam>();
}

void BallPart::OnCollisionEnter2D(const Collision2D& collision) {
    if (PropParam* ball = Ball()) ball->CollisionEnter2D(OtherObject(collision));
}

void BallPart::OnCollisionStay2D(const Collision2D& collision) {
    if (PropParam* ball = Ball()) ball->CollisionStay2D(OtherObject(collision));
}

void BallPart::OnCollisionExit2D(const Collision2D& collision) {
    if (PropParam* ball = Ball()) ball->CollisionExit2D(OtherObject(collision));
}
