/*
 * Starts and controls tweens by forwarding to the one TweenSystem that Engine holds; no tween
 * state is kept here. Each starter packs its arguments into `from` and `to` vectors and goes
 * through Make, which checks the object, creates the descriptor and fills it in. The control calls
 * pass an id or an object straight on.
 */
#include "engine/tween/Tween.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

TweenSystem& System() {
    return Engine::System<TweenSystem>();
}

}  // namespace

void Tween::init(int capacity) {
    System().Reserve(capacity);
}

TweenDescr& Tween::Make(TweenType type, GameObject* object, float time, Vector3 from, Vector3 to) {
    TweenSystem& system = System();
    // Only value tweens and delayed calls can do without an object; the other types act on its
    // transform.
    if (!object && type != TweenType::Value && type != TweenType::Value2 && type != TweenType::Value3 &&
        type != TweenType::DelayedCall) {
        // Nothing to move: the caller's bug, reported, never a crash.
        Log::Error("Tween: a transform tween needs an object");
        // Starters return a reference, so even a refused tween must yield a descriptor for the
        // caller's chained setters.
        return system.None();
    }
    TweenDescr& d = system.Create(type, object, time);
    // Create can hand back a descriptor that is not live; its fields are then left alone. Starters
    // that set more fields after Make repeat this test.
    if (d.live()) {
        d.from_ = from;
        d.to_ = to;
    }
    return d;
}

TweenDescr& Tween::value(GameObject* object, float from, float to, float time) {
    // A single number travels in x, with y and z zero.
    return Make(TweenType::Value, object, time, {from, 0, 0}, {to, 0, 0});
}
TweenDescr& Tween::value(GameObject* object, Vector2 from, Vector2 to, float time) {
    return Make(TweenType::Value2, object, time, from, to);
}
TweenDescr& Tween::value(GameObject* object, Vector3 from, Vector3 to, float time) {
    return Make(TweenType::Value3, object, time, from, to);
}

TweenDescr& Tween::move(GameObject* object, Vector3 to, float time) {
    // `from` is passed as zero because the start is the object's position when the tween begins,
    // not at this call.
    return Make(TweenType::Move, object, time, {}, to);
}
TweenDescr& Tween::move(GameObject* object, BezierPath path, float time) {
    TweenDescr& d = Make(TweenType::MoveBezier, object, time, {}, {});
    // The path is moved into shared, constant storage, and only when a tween was really created.
    if (d.live()) d.path_ = std::make_shared<const BezierPath>(std::move(path));
    return d;
}
TweenDescr& Tween::moveLocal(GameObject* object, Vector3 to, float time) {
    return Make(TweenType::MoveLocal, object, time, {}, to);
}
TweenDescr& Tween::scale(GameObject* object, Vector3 to, float time) {
    return Make(TweenType::Scale, object, time, {}, to);
}
TweenDescr& Tween::rotate(GameObject* object, Vector3 toEuler, float time) {
    return Make(TweenType::Rotate, object, time, {}, toEuler);
}
TweenDescr& Tween::rotateLocal(GameObject* object, Vector3 toEuler, float time) {
    return Make(TweenType::RotateLocal, object, time, {}, toEuler);
}
TweenDescr& Tween::rotateAround(GameObject* object, Vector3 worldAxis, float degrees, float time) {
    // The angle travels in the x of `to`, while the axis has its own field and is set afterwards.
    TweenDescr& d = Make(TweenType::RotateAround, object, time, {}, {degrees, 0, 0});
    if (d.live()) d.axis_ = worldAxis;
    return d;
}

TweenDescr& Tween::delayedCall(float delay, std::function<void()> callback) {
    // With a null object, the call is not tied to any object's life.
    return delayedCall(nullptr, delay, std::move(callback));
}
TweenDescr& Tween::delayedCall(GameObject* object, float delay, std::function<void()> callback) {
    // The delay is the tween's duration and the callback its completion. The repeat flag makes the
    // completion run after every round, which setRepeat relies on to call it n times instead of
    // once at the end.
    return Make(TweenType::DelayedCall, object, delay, {}, {})
        .setOnComplete(std::move(callback))
        .setOnCompleteOnRepeat(true);
}

TweenDescr* Tween::descr(int id) {
    return System().Find(id);
}
void Tween::cancel(int id, bool callOnComplete) {
    System().Cancel(id, callOnComplete);
}
void Tween::cancel(GameObject* object, bool callOnComplete) {
    System().Cancel(object, callOnComplete);
}
bool Tween::isTweening(int id) {
    return System().IsTweening(id);
}
bool Tween::isTweening(GameObject* object) {
    return System().IsTweening(object);
}
void Tween::pause(int id) {
    // Pausing and resuming are the same SetPaused call with the flag flipped, for ids and objects
    // alike.
    System().SetPaused(id, true);
}
void Tween::pause(GameObject* object) {
    System().SetPaused(object, true);
}
void Tween::resume(int id) {
    System().SetPaused(id, false);
}
void Tween::resume(GameObject* object) {
    System().SetPaused(object, false);
}
int Tween::tweensRunning() {
    return System().liveCount();
}

}  // namespace engine
