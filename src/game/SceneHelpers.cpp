/*
 * Small scene behaviours driven by engine callbacks. BorderTrigger sends its six contact callbacks
 * to Remove(), which destroys scene balls. AlwaysUp stores its local offset in Awake and works
 * from it in Update, while BackgroundScaler measures the camera's view once, in Awake, so a later
 * change of view is not followed.
 */
#include "game/SceneHelpers.h"

#include "assets/ResHelper.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/LeanTweenExt.h"
#include "game/PropParam3d.h"

using namespace engine;

void BorderTrigger::Remove(GameObject* object) {
    // The touching collider may sit on a child of the ball, so the search goes up the parents.
    PropParam3d* ball = object ? object->GetComponentInParent<PropParam3d>() : nullptr;
    if (ball && ball->isSceneBall()) ResHelper::DestroyGameObject(ball->gameObject());
}

void BorderTrigger::OnCollisionEnter(const Collision& c) {
    Remove(c.gameObject);
}
// Catches a ball that only becomes a scene ball after it has entered.
void BorderTrigger::OnCollisionStay(const Collision& c) {
    Remove(c.gameObject);
}
void BorderTrigger::OnCollisionExit(const Collision& c) {
    Remove(c.gameObject);
}
void BorderTrigger::OnTriggerEnter(Collider* other) {
    Remove(other ? other->gameObject() : nullptr);
}
void BorderTrigger::OnTriggerStay(Collider* other) {
    Remove(other ? other->gameObject() : nullptr);
}
void BorderTrigger::OnTriggerExit(Collider* other) {
    Remove(other ? other->gameObject() : nullptr);
}

void AlwaysUp::LoadFields(Fields& f) {
    f("AwalysFront", AwalysFront);
}

void AlwaysUp::Awake() {
    initLocalPos = transform()->localPosition();
}

void AlwaysUp::Update() {
    Transform* parent = transform()->parent();
    if (AwalysFront && parent) {
        // The offset is scaled with the parent but not turned with it, so the label stays on the
        // same world side of a rolling ball.
        transform()->SetPosition(parent->position() + initLocalPos * parent->localScale().x);
        transform()->LookAt(parent->position());
    }
    // True once the label's up axis tilts more than 100 degrees from world up (dot below about
    // -0.17). The 10 degrees past level keep a label lying on its side from flipping back and
    // forth.
    if (Vector3::Dot(transform()->up(), Vector3::up()) < std::cos(100 * Mathf::Deg2Rad)) {
        Vector3 e = transform()->localEulerAngles();
        e.z = e.z > 100 ? 0 : 180;
        transform()->SetLocalEulerAngles(e);
    }
}

void BallRotate::Rotate() {
    Ref<BallRotate> self = this;
    LeanTweenExt::RepeatCall(
        gameObject(), 2,
        [self] {
            // The repeating call can outlive the component, hence the Ref.
            if (!self) return false;
            Vector3 to(float(Random::Range(-360, 360)), float(Random::Range(-360, 360)),
                       float(Random::Range(-360, 360)));
            Tween::rotateLocal(self->gameObject(), to, 2);
            return true;
        },
        true);
}

void BackgroundScaler::Awake() {
    auto* sprite = GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!sprite || !camera) return;
    float depth = transform()->position().z - camera->transform()->position().z;
    Vector3 bottomLeft = camera->ScreenToWorldPoint({0, 0, depth});
    Vector3 topRight = camera->ScreenToWorldPoint({float(camera->pixelWidth()), float(camera->pixelHeight()), depth});
    sizeInWorld = {topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
    if (!sprite->sprite) return;
    Vector3 scale = transform()->lossyScale();
    Vector2 size{sprite->sprite->width() / sprite->pixelsPerUnit * scale.x,
                 sprite->sprite->height() / sprite->pixelsPerUnit * scale.y};
    if (size.x <= 0 || size.y <= 0) return;
    Vector3 s = transform()->localScale();
    // A sprite 16 units high in a view of 20 is scaled by 20 / 16 + 0.01 = 1.26.
    if (size.y < sizeInWorld.y) transform()->SetLocalScale(s * (sizeInWorld.y / size.y + Offset));
    else if (size.x < sizeInWorld.x) transform()->SetLocalScale(s * (sizeInWorld.x / size.x + Offset));
}
