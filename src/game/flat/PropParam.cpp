/*
 * Shows a ball's number as text, colour and size, and merges equal balls on contact. UpdateValue
 * applies a new value and its look together, at the start and on each merge. Contact start and
 * stay both lead to check, which keeps this ball and removes the other.
 */
#include "game/flat/PropParam.h"

#include <limits>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/Config.h"
#include "game/flat/Level.h"

using namespace engine;

void PropParam::LoadFields(Fields& fields) {
    fields("textObj", textObj);
}

void PropParam::Awake() {
    rigidbody = GetComponent<Rigidbody2D>();
}

void PropParam::Start() {
    UpdateValue(value);
}

void PropParam::UpdateValue(int64_t v) {
    value = v;
    if (TextMesh* text = textObj ? textObj->GetComponent<TextMesh>() : nullptr) text->text = std::to_string(v);
    Config* config = Config::Instance;
    if (!config) {
        Log::Error("PropParam: the scene has no Config; the ball keeps its look");
        // The value and the text are already updated here; only colour and size are skipped.
        return;
    }
    if (MeshRenderer* renderer = gameObject()->GetComponentInChildren<MeshRenderer>(true)) {
        Color colour = config->GetColorPair(v).color;
        colour.a = 1;
        renderer->material()->SetColor("_TintColor", colour * 0.75f);
    }
    transform()->SetLocalScale(config->GetScale(v));
}

bool PropParam::isSceneBall() const {
    return transform()->parent() != nullptr;
}

void PropParam::check(GameObject* gobj) {
    PropParam* other = gobj ? gobj->GetComponent<PropParam>() : nullptr;
    // Both balls may report the same contact. The first to act doubles itself and unparents the
    // other, so the second report fails these tests and 2 and 2 give a single 4.
    if (!other || other == this || other->value != value || !isSceneBall() || !other->isSceneBall()) return;
    // A doubled value must still be a number: the largest balls stay apart.
    if (value > std::numeric_limits<int64_t>::max() / 2) return;
    UpdateValue(value * 2);
    other->transform()->SetParent(nullptr);
    Level::PlayHitEffect(transform()->position());
    Destroy(other->gameObject());
}

void PropParam::CollisionEnter2D(GameObject* gobj) {
    check(gobj);
}

void PropParam::CollisionStay2D(GameObject* gobj) {
    check(gobj);
}

void PropParam::CollisionExit2D(GameObject* gobj) {
    PropParam* other = gobj ? gobj->GetComponent<PropParam>() : nullptr;
    if (!other || other == this || !rigidbody) return;
    Vector2 away = Vector2(transform()->position()) - Vector2(other->transform()->position());
    // Two balls at the same point give no direction to push in.
    if (away.magnitude() <= 0) return;
    rigidbody->AddForce(away.normalized() * PartingForce);
}
