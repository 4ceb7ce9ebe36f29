// The level controller's input handlers: aiming, dropping, charging and the combo window.
#include <algorithm>

#include "data/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "framework/InputManager.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// The trembling grow-in of a new ball, one step per frame for 0.1 s.
Coroutine Shake(Ref<PropParam3d> ball, Vector3 home, Vector3 startScale, Vector3 origScale) {
    float passed = 0;
    // The ball is tested again after each yield, as it may have been destroyed between two frames.
    while (ball && passed < 0.1f) {
        Transform* t = ball->transform();
        // The offset is added to the stored home position and not to the last one, so the ball
        // trembles around one spot and does not wander. Its height is left alone.
        t->SetPosition({home.x + Random::Range(-0.2f, 0.2f), t->position().y, home.z + Random::Range(-0.2f, 0.2f)});
        // The elapsed seconds serve as the blend factor, so each frame moves the scale only a
        // little: at 0.05 s it goes 5% of the remaining way to one and a half times the size.
        t->SetLocalScale(Vector3::Lerp(t->localScale(), origScale * 1.5f, std::min(passed, 1.0f)));
        co_yield nullptr;
        passed += Time::deltaTime();
    }
    if (!ball) co_return;
    ball->transform()->SetPosition({home.x, ball->transform()->position().y, home.z});
    ball->transform()->SetLocalScale(origScale);
}

}  // namespace

void Level3d::ShakeBall() {
    PropParam3d* ball = GetCurBall();
    if (!ball) return;
    // Kept in the level because StopShake() needs it to undo a grow-in that is cut short.
    origScale = ball->transform()->localScale();
    shakeTask = ball->StartCoroutine(Shake(ball, ball->transform()->position(), origScale, origScale));
}

// Ends the grow-in early. The coroutine and the tweens are stopped before the scale is restored,
// as either could otherwise change it again.
void Level3d::StopShake(PropParam3d* ball) {
    ball->StopCoroutine(shakeTask);
    Tween::cancel(ball->gameObject());
    ball->transform()->SetLocalScale(origScale);
}

// Places the line at the ball, 5 units lower in z, or at the start position when no ball is held.
// It takes the ball's colour, and white for a random ball or none.
void Level3d::PlaceGuideline(PropParam3d* ball) {
    GameObject* line = guidelineObj.get();
    if (!line) return;
    Vector3 at = ball ? ball->transform()->position() : ballInitPos;
    line->transform()->SetPosition({at.x, at.y, at.z - (ball ? 5.0f : 0.0f)});
    Color colour = (!ball || ball->curValue() == PropParam3d::RandomValue) ? Color::white() : ball->GetCurColor();
    Transform* first = line->transform()->GetChild(0);
    if (auto* renderer = first ? first->gameObject()->GetComponent<MeshRenderer>() : nullptr)
        renderer->material()->SetColor("_Color", colour);
}

void Level3d::onMouseDown(int id, Vector2) {
    mouseDown = true;
    chillTime = 0;
    if (!canTouch) return;
    // Only the first finger aims, and not when it lands on the UI. Clearing canDrag here is what
    // makes the matching onMouseUp() end without a drop.
    if (id != 0 || UIManager::Singleton()->IsTouchUI()) {
        canDrag = false;
        return;
    }
    if (!isUnlocking && !duringMagnet) {
        isFirstTouch = false;
        canDrag = true;
        SendMainWindow(MainWindowMsg::Play);
    }
    if (PropParam3d* ball = GetCurBall()) {
        StopShake(ball);
        PlaceGuideline(ball);
        // The magnet flies to the middle and does not fall, so it gets no line.
        if (ball->curValue() == PropParam3d::MagnetValue && guidelineObj) guidelineObj->SetActive(false);
    } else {
        PlaceGuideline(nullptr);
    }
}

void Level3d::onDrag(const DragGesture& dg) {
    chillTime = 0;
    if (UIManager::Singleton()->IsTouchUI() || !canTouch || IsMagnet() || isUnlocking || duringMagnet) return;
    // Finger travel is added up at 8 units per centimetre and kept inside the walls: from -2, a
    // move of 0.5 cm to the right leads to 2. onMouseUp() sets the sum back to 0 for the next
    // ball.
    dragPosX = std::clamp(dragPosX + 8 * Screen::PixelsToCentimetres(dg.deltaMove.x), -border, border);
    // Moving the finger starts the charge again: only a still finger charges.
    if (dg.deltaMove.x != 0 || dg.deltaMove.y != 0) chargeCt = 0;
    if (PropParam3d* ball = GetCurBall()) {
        Vector3 p = ball->transform()->position();
        ball->transform()->SetPosition({dragPosX, p.y, p.z});
        PlaceGuideline(ball);
    }
}

void Level3d::onMouseUp(int id, Vector2) {
    if (guidelineObj) guidelineObj->SetActive(false);
    mouseDown = false;
    chillTime = 0;
    if (!canTouch || isUnlocking || duringMagnet) return;
    duringCharge = false;
    PropParam3d* ball = GetCurBall();
    // The scale must be back to normal before the overlap radius is worked out from it below.
    if (ball) StopShake(ball);
    // The power is read before the charge counter is cleared on the next line.
    float power = CheckCharge();
    chargeCt = 0;
    SendMainWindow(MainWindowMsg::TouchEnded);
    if (id != 0) return;
    dragPosX = 0;
    // A press that began on the UI, or while dragging was barred, leaves canDrag false, and the
    // ball stays in hand.
    if (!ball || !canDrag) return;
    canDrag = false;
    if (ball->curValue() == PropParam3d::MagnetValue) {
        UseMagnet(ball->transform()->position());
        return;
    }
    if (ball->curValue() != PropParam3d::RandomValue) {
        // Looks for balls that block the place of release. A resting ball of another value ends
        // the game; one of the same value does not, since the two can merge, and anything moving
        // at 0.05 or faster is taken to be passing by. A random ball skips the test.
        float radius = ball->transform()->localScale().x * colliderSize.x;
        for (Collider* collider : Physics::OverlapSphere(ball->transform()->position(), radius)) {
            Rigidbody* rb = collider->attachedRigidbody();
            if (rb && rb->velocity().magnitude() >= 0.05f) continue;
            PropParam3d* other = collider->gameObject()->GetComponentInParent<PropParam3d>();
            if (other && other != ball && other->curValue() != ball->curValue()) {
                GameOver();
                break;
            }
        }
    }
    // Only a direct child of the level counts as a scene ball, so this step is what lets the ball
    // merge.
    ball->transform()->SetParent(transform());
    if (power != 0) {
        // CompleteMerge() reads this flag and turns the merge into a blast.
        ball->burning = true;
        ball->SetTrailEf(PropParam3d::FireTrail);
    }
    // Only the pending next ball is replaced; other delayed work of the field keeps its course.
    Tween::cancel(nextBallCall);
    nextBallCall = Tween::delayedCall(gameObject(), 0.5f, [this] { newBall(); }).id();
    SetColliderTriggers(ball->gameObject(), false);
    if (Rigidbody* rb = ball->body()) {
        rb->SetUseGravity(true);
        rb->SetIsKinematic(false);
        rb->AddForce({0, -power, 0}, ForceMode::Impulse);
    }
    // From here on FixedUpdate() no longer returns early for this ball.
    ball->holding = false;
    // The hand is empty until the delayed newBall() runs; clearing the pointer keeps a new touch
    // from moving the falling ball.
    curBall = nullptr;
    setIsRandomBall(false);
    setIsMagnet(false);
    GameData::Singleton()->AddStatisticCount(EventID::UseBallCount, 1, true);
}

void Level3d::onLongPress() {
    Log::Info("LongPress");
    if (PropParam3d* ball = GetCurBall()) PlaceGuideline(ball);
}

float Level3d::CheckCharge() const {
    return charging.CheckCharge();
}

int Level3d::ChargeStage() const {
    return charging.ChargeStage();
}

// CompleteMerge() reads comboCt for the number of score rings and for the combo blast, so both
// start from nothing after this.
void Level3d::ResetCombo() {
    duringCombo = false;
    comboTime = 0;
    comboCt = 0;
}
