/*
 * Runs the flat game. Start() restores the saved field and deals a ball into the hand; dragging
 * moves it, and releasing it makes it a child of this object and schedules the next one. Being a
 * child is what counts as being in play: FieldBalls(), and through it Save(), sees nothing else.
 * The state switches the same pointer events between dropping a ball and striking with the spike,
 * and canDrag ties a release to a press that began outside the UI.
 */
#include "game/flat/Level.h"

#include <algorithm>

#include "assets/ResHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/InputManager.h"
#include "framework/Launch.h"
#include "game/flat/PropParam.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

constexpr Vector3 kHandPos{0, 8, 0};
constexpr Vector3 kZhuiHome{0, 1, 0};
constexpr float kBorder = 6;
constexpr float kDragUnitsPerCm = 3;
constexpr float kNextBallDelay = 0.65f;
constexpr float kZhuiRadius = 3;
constexpr float kZhuiBelowPointer = 1.5f;

PropParam* BallOf(const Collider2D* collider) {
    return collider ? collider->gameObject()->GetComponentInParent<PropParam>() : nullptr;
}

}  // namespace

void Level::LoadFields(Fields& fields) {
    fields("ZhuiObj", ZhuiObj);
    fields("randomPool", randomPool);
}

void Level::Awake() {
    Instance = this;
}

void Level::Start() {
    Load();
    // The ball in hand has no parent here, so it is not saved; a new one is dealt at the next
    // start.
    newBall();
    InputManager* input = InputManager::Singleton();
    input->RegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Level::onDrag>(this));
    input->RegisterMouseUpHandle(MouseUpCallback::Bind<&Level::onMouseUp>(this));
    input->RegisterMouseDownHandle(MouseDownCallback::Bind<&Level::onMouseDown>(this));
    input->RegisterKeyDownHandle(KeyDownCallback::Bind<&Level::onKeyDown>(this));
    // Losing focus calls Save(false) and saves; gaining it calls Save(true), which does nothing.
    if (Launch* launch = Launch::Singleton())
        launch->RegisterApplicationFocusAct(Launch::FlagAction::Bind<&Level::Save>(this));
}

void Level::OnDestroy() {
    // Undoes the registrations of Start() one by one, with the same bindings, so that no callback
    // reaches a destroyed level.
    InputManager* input = InputManager::Singleton();
    input->UnRegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Level::onDrag>(this));
    input->UnRegisterMouseUpHandle(MouseUpCallback::Bind<&Level::onMouseUp>(this));
    input->UnRegisterMouseDownHandle(MouseDownCallback::Bind<&Level::onMouseDown>(this));
    input->UnRegisterKeyDownHandle(KeyDownCallback::Bind<&Level::onKeyDown>(this));
    if (Launch* launch = Launch::Singleton())
        launch->UnRegisterApplicationFocusAct(Launch::FlagAction::Bind<&Level::Save>(this));
    // Another level may have taken over Instance in its Awake by now.
    if (Instance == this) Instance = nullptr;
}

// Gives null when the model is missing or lacks its PropParam or body, so callers can use
// ball->rigidbody without a test. The ball is not yet in play: the caller sets its position and
// parent.
PropParam* Level::MakeBall(int64_t value) {
    GameObject* object = ResHelper::InstantiateResourcesModel(std::string(ResRoot) + "Model/ballBase");
    PropParam* ball = object ? object->GetComponent<PropParam>() : nullptr;
    if (!ball || !ball->rigidbody) {
        if (object) {
            Log::Error("Level: the ball model has no PropParam with a Rigidbody2D");
            DestroyImmediate(object);
        }
        return nullptr;
    }
    ball->UpdateValue(value);
    return ball;
}

void Level::Load() {
    std::string text = PlayerPrefs::GetString(PrefsKey);
    if (text.empty()) return;
    for (const Item& item : ItemData::FromJson(text).data) {
        PropParam* ball = MakeBall(item.value);
        if (!ball) continue;
        // The same two steps, simulation on and this object as parent, put a dropped ball into
        // play in onMouseUp().
        ball->rigidbody->SetSimulated(true);
        ball->transform()->SetPosition(item.pos);
        ball->transform()->SetParent(transform());
    }
}

void Level::Save(bool isForce) {
    if (isForce) return;
    ItemData field;
    field.version = Application::version();
    for (PropParam* ball : FieldBalls()) field.data.push_back({ball->value, ball->transform()->position()});
    PlayerPrefs::SetString(PrefsKey, field.ToJson());
    PlayerPrefs::Save();
}

std::vector<PropParam*> Level::FieldBalls() const {
    std::vector<PropParam*> balls;
    for (Transform* child : transform()->children())
        if (auto* ball = child->gameObject()->GetComponent<PropParam>()) balls.push_back(ball);
    return balls;
}

PropParam* Level::GetCurBall() const {
    return curBall ? curBall->GetComponent<PropParam>() : nullptr;
}

void Level::newBall() {
    // Only the first three values of the pool spawn.
    const int choices = std::min<int>(3, static_cast<int>(randomPool.size()));
    if (choices == 0) {
        Log::Error("Level: randomPool is empty; no ball to spawn");
        return;
    }
    PropParam* ball = MakeBall(randomPool[static_cast<size_t>(Random::Range(0, choices))]);
    if (!ball) return;
    // Holds the ball still in the hand; the drop loosens this to FreezeRotation.
    ball->rigidbody->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    ball->transform()->SetPosition(kHandPos);
    curBall = ball->gameObject();
}

void Level::onMouseDown(int id, Vector2) {
    if (id == 0 && !UIManager::Singleton()->IsTouchUI()) canDrag = true;
}

void Level::onDrag(const DragGesture& dg) {
    if (UIManager::Singleton()->IsTouchUI() || state != OprState::Normal || !canDrag || !curBall) return;
    Transform* t = curBall->transform();
    Vector3 p = t->position();
    // Working in centimetres makes a finger's travel count the same on screens of different
    // density. A drag of 1 cm adds 3 units: from x = 4.5 it would reach 7.5 and is held at 6.
    float x = std::clamp(p.x + kDragUnitsPerCm * Screen::PixelsToCentimetres(dg.deltaMove.x), -kBorder, kBorder);
    t->SetPosition({x, p.y, p.z});
}

void Level::onMouseUp(int id, Vector2 mousePos) {
    if (id != 0) return;
    if (state == OprState::Zhui) {
        // Only a press that began on the field strikes: the release of the panel's button does not.
        if (!canDrag) return;
        canDrag = false;
        StrikeWithZhui(mousePos);
        return;
    }
    PropParam* ball = GetCurBall();
    if (!ball || !canDrag) return;
    // Cleared before the overlap test, so after a refused drop the ball stays in hand and needs a
    // fresh press.
    canDrag = false;
    if (OverlapsOtherValue(ball)) {
        Log::Info("Level: drop refused, the ball touches a ball of another value");
        return;
    }
    ball->rigidbody->SetSimulated(true);
    ball->transform()->SetParent(transform());
    // Leaves at most one next ball pending on this object.
    Tween::cancel(gameObject());
    Tween::delayedCall(gameObject(), kNextBallDelay, [this] { newBall(); });
    ball->rigidbody->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
    // Until newBall() runs 0.65 s later there is no ball to drag or drop.
    curBall = nullptr;
}

// Tests the ball's circle colliders where they are now. A ball of 6 may be dropped touching
// another 6 but not touching a 12; walls do not count.
bool Level::OverlapsOtherValue(PropParam* ball) const {
    for (CircleCollider2D* own : ball->gameObject()->GetComponentsInChildren<CircleCollider2D>()) {
        Collider2D::ShapeDesc shape;
        if (!own->Describe(own->transform()->lossyScale(), shape)) continue;
        Vector2 centre = Vector2(own->transform()->position()) + shape.offset;
        for (Collider2D* touched : Physics2D::OverlapCircleAll(centre, shape.radius)) {
            PropParam* other = BallOf(touched);
            // The query can also return the ball's own colliders, hence the test against ball.
            if (other && other != ball && other->value != ball->value) return true;
        }
    }
    return false;
}

void Level::onKeyDown(KeyCode key) {
    if (key == ZhuiKey) Zhui();
}

void Level::Zhui() {
    // The spike is put away only by hitting a ball, so on an empty field the state would stay at
    // Zhui and block further drops.
    if (FieldBalls().empty()) return;
    state = OprState::Zhui;
    if (ZhuiObj) {
        ZhuiObj->SetActive(true);
        ZhuiObj->transform()->SetPosition(kZhuiHome);
    }
}

void Level::StrikeWithZhui(Vector2 mousePos) {
    PropParam* ball = BallOf(Physics2D::OverlapPoint(Vector2(PointerWorldPoint(mousePos))));
    // A miss changes nothing: the spike stays up for another try.
    if (!ball) return;
    const Vector3 at = ball->transform()->position();
    // The circle is centred on the struck ball, not on the pointer. Each collider found gives a
    // push, so a ball with two colliders in range is pushed twice, with separate random forces.
    for (Collider2D* near : Physics2D::OverlapCircleAll(Vector2(at), kZhuiRadius)) {
        Log::Error(near->gameObject()->name);
        PropParam* neighbour = BallOf(near);
        if (!neighbour || !neighbour->rigidbody) continue;
        const float a = static_cast<float>(Random::Range(-100, 100));
        const float b = static_cast<float>(Random::Range(-100, 100));
        neighbour->rigidbody->AddForce({a, b}, ForceMode2D::Impulse);
    }
    if (ZhuiObj) ZhuiObj->SetActive(false);
    // Detached first, so FieldBalls() leaves it out at once, whenever the destruction itself takes
    // effect.
    ball->transform()->SetParent(nullptr);
    PlayHitEffect(at);
    Destroy(ball->gameObject());
    state = OprState::Normal;
}

void Level::Update() {
    // The spike follows the pointer only during a press that began on the field.
    if (state != OprState::Zhui || !canDrag || !ZhuiObj) return;
    Vector3 p = PointerWorldPoint(Vector2(Input::mousePosition()));
    ZhuiObj->transform()->SetPosition({p.x, p.y - kZhuiBelowPointer, 0});
}

Vector3 Level::PointerWorldPoint(Vector2 screen) {
    Camera* camera = Camera::main();
    if (!camera) return {};
    // The field lies in the plane z = 0, this far in front of the camera.
    float depth = -camera->transform()->position().z;
    Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    return {p.x, p.y, 0};
}

void Level::PlayHitEffect(Vector3 at) {
    GameObject* effect = ResHelper::InstantiateResourcesModel(std::string(ResRoot) + "Effect/hitEft");
    if (!effect) return;
    effect->transform()->SetPosition({at.x, at.y, at.z - 1});
    Destroy(effect, 1.2f);
}
