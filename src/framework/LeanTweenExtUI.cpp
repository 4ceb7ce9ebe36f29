// The interface movers of LeanTweenExt: eased and curved moves of interface objects, and chases
// of one interface object by another.
#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/gui/GComponent.h"
#include "engine/tween/BezierPath.h"
#include "framework/LeanTweenExt.h"

using engine::Tween;
using engine::Vector2;
using engine::Vector3;
using engine::gui::GObject;

namespace {

using Alive = std::weak_ptr<GObject>;

// Disposal is tested as well as lifetime, because an object that others still hold can already be
// disposed.
bool Gone(const Alive& alive) {
    auto object = alive.lock();
    return !object || object->isDisposed();
}

// A tween that calls `step` every frame until it cancels itself.
int StartPerFrame(std::function<void(int id)> step) {
    // The shared slot lets `step` receive an id that exists only once the tween has been created.
    auto id = std::make_shared<int>(-1);
    *id = Tween::value(nullptr, 0.0f, 1000000.0f, 10000000.0f).setOnUpdate([id, step](float) { step(*id); }).id();
    return *id;
}

float CurveTime(Vector2 from, Vector2 to, float xSpeed) {
    // Unlike the scene version, this uses the full straight distance: 500 units at speed 1000 take
    // 0.5 seconds, while 50 units would take 0.05 and are raised to 0.1. A speed of 0 or less also
    // gives 0.1.
    const float distance = (to - from).magnitude();
    return std::max(0.1f, xSpeed > 0 ? distance / xSpeed : 0.0f);
}

// A step of `length` towards `d`, never past it: a fast mover would otherwise swing about its
// target without ever arriving.
Vector2 StepTowards(Vector2 d, float length) {
    // A gap of 3 with a length of 5 returns the gap itself, landing exactly on the target. A zero
    // gap takes the same branch for lengths of 0 or more, so it is not normalised.
    const float distance = d.magnitude();
    return distance <= length ? d : d.normalized() * length;
}

// Where `object`'s stage position lies in `mover`'s parent's units.
Vector2 InParentOf(const GObject& mover, const GObject& object) {
    // Goes through stage coordinates because the two objects may have different parents, while a
    // mover's xy is in its own parent's units.
    const Vector2 stage = object.LocalToGlobal({0, 0});
    return mover.parent() ? mover.parent()->GlobalToLocal(stage) : stage;
}

// Runs a 0..1 tween over `time` that places the object at `curve`(t).
int Follow(GObject* obj, float time, engine::Ease ease, std::function<Vector2(float)> curve,
           std::function<void()> onCmp) {
    // The tween belongs to no scene object, so nothing else ends it when the interface object
    // goes. The weak handle does not keep the object alive, and the raw `obj` is used only after
    // Gone has said no.
    Alive alive = obj->weak();
    auto id = std::make_shared<int>(-1);
    *id = Tween::value(nullptr, 0.0f, 1.0f, time)
              .setEase(ease)
              .setOnUpdate([alive, obj, curve, id](float t) {
                  if (Gone(alive)) return Tween::cancel(*id);
                  const Vector2 p = curve(t);
                  obj->SetXY(p.x, p.y);
              })
              .setOnComplete([alive, onCmp] {
                  if (!Gone(alive) && onCmp) onCmp();
              })
              .id();
    return *id;
}

}  // namespace

int LeanTweenExt::MoveFGUIObj(GObject* obj, Vector2 from, Vector2 to, float time, engine::Ease ease,
                              std::function<void()> cmp) {
    if (!obj) return -1;
    return Follow(
        obj, time, ease, [from, to](float t) { return from + (to - from) * t; }, std::move(cmp));
}

int LeanTweenExt::MoveFGUIBezier(GObject* obj, Vector2 uiPos, float xSpeed, engine::Ease ease,
                                 std::function<void()> onCmp) {
    if (!obj) return -1;
    const Vector2 p0 = obj->xy();
    const float time = CurveTime(p0, uiPos, xSpeed);
    const int r = engine::Random::Range(40, 70);
    // The whole number `r` becomes a share of the way between 0.2 and 0.35; 60 gives 0.3. The
    // control point thus sits nearer the start, and its x is then shifted by up to 200 either way.
    Vector2 p1 = p0 + (uiPos - p0) * (r * 0.005f);
    p1.x += engine::Random::Range(-200.0f, 200.0f);
    const Vector3 a{p0.x, p0.y, 0}, b{p1.x, p1.y, 0}, c{uiPos.x, uiPos.y, 0};
    return Follow(
        obj, time, ease,
        [a, b, c](float t) {
            const Vector3 p = engine::QuadraticBezier(a, b, c, t);
            return Vector2(p.x, p.y);
        },
        std::move(onCmp));
}

int LeanTweenExt::MoveFGUIThreeBezier(GObject* obj, Vector3 targetPos, float xSpeed, float yParam,
                                      std::function<void()> onCmp) {
    if (!obj) {
        engine::Log::Error("MoveFGUIThreeBezier gobj is null, it can not be null");
        return -1;
    }
    const Vector3 p0{obj->x(), obj->y(), 0};
    const float time = CurveTime({p0.x, p0.y}, {targetPos.x, targetPos.y}, xSpeed);
    Vector3 p1 = p0 + (targetPos - p0) * (engine::Random::Range(20, 40) * 0.01f);
    // One draw decides both bends, which keeps the two control points on opposite sides of the
    // target. With target x 100, side 1 and draws of 600 and 700, p1.x is 700 and p2.x is -600.
    // Only the x from the interpolation is replaced; the height along the way stays.
    const float side = engine::Random::Range(0, 100) <= 50 ? -1.0f : 1.0f;
    p1.x = targetPos.x + side * static_cast<float>(engine::Random::Range(500, 800));
    Vector3 p2 = p0 + (targetPos - p0) * (engine::Random::Range(50, 90) * 0.01f);
    p2.x = targetPos.x - side * static_cast<float>(engine::Random::Range(500, 800));
    return Follow(
        obj, time, engine::Ease::Linear,
        [p0, p1, p2, targetPos](float t) {
            const Vector3 p = engine::CubicBezier(p0, p1, p2, targetPos, t);
            return Vector2(p.x, p.y);
        },
        std::move(onCmp));
}

int LeanTweenExt::MoveToGObject(GObject* gobj, GObject* toObj, float speed) {
    if (!gobj) return -1;
    // A null `toObj` leaves an empty handle, which Gone reports as gone, so the first update
    // cancels the tween.
    Alive self = gobj->weak(), destination = toObj ? toObj->weak() : Alive();
    return StartPerFrame([=](int id) {
        if (Gone(self) || Gone(destination)) return Tween::cancel(id);
        const Vector2 d = InParentOf(*gobj, *toObj) - gobj->xy();
        if (d.magnitude() < 0.01f) return Tween::cancel(id);
        // Once a step has closed the whole gap, the distance check of the next update ends the
        // chase, provided the destination stays put.
        const Vector2 p = gobj->xy() + StepTowards(d, engine::Time::deltaTime() * speed);
        gobj->SetXY(p.x, p.y);
    });
}

int LeanTweenExt::MoveToWorker(GObject* target, GObject* toTrans, float speed, float delayTime,
                               std::function<void()> onCmp) {
    if (!target) return -1;
    // State carried between updates. `moved` is set once the destination has left its `noted`
    // stage position, and `running` once the delay after that has passed; neither is ever reset.
    struct Chase {
        float speed, boost = 0.2f, elapsed = 0;
        bool moved = false, running = false;
        Vector2 noted;
    };
    auto chase = std::make_shared<Chase>();
    chase->speed = speed;
    // Noted in stage units, so a destination carried along by its parent also counts as having
    // moved.
    if (toTrans) chase->noted = toTrans->LocalToGlobal({0, 0});
    Alive self = target->weak(), destination = toTrans ? toTrans->weak() : Alive();
    auto arrive = [onCmp](int id) {
        Tween::cancel(id);
        if (onCmp) onCmp();
    };
    return StartPerFrame([=](int id) {
        if (Gone(self)) return Tween::cancel(id);
        if (Gone(destination)) {
            engine::Log::Error("ToTrans can be null");
            // A lost destination counts as arrival and still runs `onCmp`, whereas a lost mover
            // ends silently above.
            return arrive(id);
        }
        const float dt = engine::Time::deltaTime();
        const Vector2 d = InParentOf(*target, *toTrans) - target->xy();
        auto step = [&](float by) {
            const Vector2 p = target->xy() + StepTowards(d, dt * by);
            target->SetXY(p.x, p.y);
        };
        if (!chase->moved) {
            // Compared with the starting position, not the previous frame, so slow drift adds up
            // until it exceeds 1 unit. The flag takes effect from the next update; this one still
            // steps at the plain speed.
            if ((toTrans->LocalToGlobal({0, 0}) - chase->noted).magnitude() > 1) chase->moved = true;
            if (d.magnitude() < 1) return arrive(id);
            return step(chase->speed);
        }
        // Counts only from here on, so `delayTime` starts after the destination has been seen to
        // move.
        chase->elapsed += dt;
        if (d.magnitude() < 1) return arrive(id);
        if (chase->running || d.magnitude() > 300) {
            // Grows per update, not per second. From the initial 0.2, a speed of 100 becomes 101,
            // then 101.8, then 102.6. Before `running` is set, coming within 300 units returns the
            // mover to the plain speed, but the boost gathered so far is kept.
            chase->boost += 0.8f;
            return step(chase->speed + chase->boost);
        }
        // While waiting near the destination the mover slows slightly each update, as long as its
        // speed is above 10.
        if (chase->speed > 10) chase->speed -= 0.005f;
        if (chase->elapsed > delayTime) chase->running = true;
        step(chase->speed);
    });
}
