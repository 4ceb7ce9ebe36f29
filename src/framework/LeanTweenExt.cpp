/*
 * Builds repeating calls, long delays and scene object movers out of plain tweens whose update or
 * completion lambdas do the work. State that must outlive the starting call sits in shared
 * pointers held by those lambdas, often including the tween's own id so that a step can cancel it.
 * Movers read the object's present transform at each update, while curved moves fix their path at
 * the start and share FollowCurve. Waits counted in frames go through CoroutineManager instead,
 * and their task ids are separate from tween ids.
 */
#include "framework/LeanTweenExt.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Coroutine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/BezierPath.h"
#include "framework/CoroutineManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Tween;
using engine::TweenDescr;
using engine::Vector3;

namespace {

// One less than the largest int: refilled before it can run out.
constexpr int kRepeatForever = INT_MAX - 1;
// Per-frame movers ride on a tween that would take months to finish.
constexpr float kOpenEndedTo = 1000000.0f;
constexpr float kOpenEndedTime = 10000000.0f;
// Distance in world units below which a chase counts as arrived.
constexpr float kArrived = 0.01f;

// Built on first use, so static initialisation order does not matter. While it is empty,
// WallClockSeconds reads the system clock.
std::function<int64_t()>& WallClock() {
    static std::function<int64_t()> clock;
    return clock;
}

int64_t WallClockSeconds() {
    if (WallClock()) return WallClock()();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Tops the count up when one repeat or none is left. The tween is looked up by id at each call, so
// one that has already ended is left alone.
void KeepRepeating(int id) {
    if (TweenDescr* d = Tween::descr(id); d && d->repeatsLeft() <= 1) d->setRepeat(kRepeatForever);
}

// Shared by a repeating tween and its starter. An empty `call` marks the repetition as finished.
struct RepeatState {
    RepeatCallAction call;
    int id = -1;
    bool refill = true;

    void Step() {
        if (!call) return;
        if (call()) {
            if (refill) KeepRepeating(id);
        } else {
            // Emptied before the cancel, so a further Step would do nothing even if one still
            // came.
            call = nullptr;
            Tween::cancel(id);
        }
    }
};

int StartRepeating(GameObject* obj, float interval, RepeatCallAction action, bool firstCall, int repeat, bool refill) {
    auto state = std::make_shared<RepeatState>();
    state->call = std::move(action);
    state->refill = refill;
    state->id = Tween::delayedCall(obj, interval, [state] { state->Step(); }).setRepeat(repeat).id();
    // Runs after `id` is stored, because a callback that answers false right away has to cancel
    // the tween. The id returned is then that of a cancelled tween.
    if (firstCall) state->Step();
    return state->id;
}

// Reports the first value, every `step` worth of change, and the final value.
struct SteppedReport {
    float step = 0, to = 0, last = 0;
    bool first = true;

    // Measures change from the last reported value, not from fixed marks. With step 2 and a first
    // report at 0.1, a value of 1.9 is held back and 2.1 goes out, after which 4.1 is the next
    // due. A step of 0 lets every update through, and the test against `to` lets the end out even
    // when less than a step remains.
    bool Due(float v) {
        if (!(first || std::fabs(v - last) >= step || std::fabs(v - to) <= 0.0001f)) return false;
        last = v;
        first = false;
        return true;
    }
};

// Both parameters are taken by value so that they live in the coroutine's frame after the caller
// has returned.
engine::Coroutine WaitFrames(WaitForNextFrameCallHolder holder, std::function<void()> callback) {
    while (holder.frameCount-- > 0) co_yield engine::WaitForEndOfFrame();
    callback();
}

// A tween whose update runs once per frame until the mover cancels it.
int StartPerFrame(GameObject* obj, std::function<void(float)> step) {
    return Tween::value(obj, 0.0f, kOpenEndedTo, kOpenEndedTime).setOnUpdate(std::move(step)).id();
}

// Height is left out of the distance: from (0, 0, 0) to (3, 9, 4) at speed 2 the horizontal way is
// 5, giving 2.5 seconds. Short ways and speeds of 0 or less get the floor of 0.1.
float CurveDuration(Vector3 from, Vector3 to, float xSpeed) {
    const float horizontal = Vector3(to.x - from.x, 0, to.z - from.z).magnitude();
    return xSpeed > 0 ? std::max(0.1f, horizontal / xSpeed) : 0.1f;
}

// Sorts the bounds first, since callers compute them and they can come out reversed, as in
// MoveWithcurve over short distances.
float RandomBetween(float a, float b) {
    return engine::Random::Range(std::min(a, b), std::max(a, b));
}

// Moves along `curve` (t in [0, 1]) facing along each step.
int FollowCurve(GameObject* obj, float duration, std::function<Vector3(float)> curve, std::function<void()> onCmp) {
    Ref<GameObject> self = obj;
    // The last position is kept behind a shared pointer because the update lambda is not mutable
    // and copies of it must see the same value.
    auto previous = std::make_shared<Vector3>(obj->transform()->position());
    return Tween::value(obj, 0.0f, 1.0f, duration)
        .setOnUpdate([self, previous, curve = std::move(curve)](float t) {
            Transform* transform = self->transform();
            const Vector3 p = curve(t);
            const Vector3 step = p - *previous;
            // A step under about 0.00001 units has no usable direction, so the object keeps its
            // facing. This covers the first update, where the curve may still be at the start.
            if (step.sqrMagnitude() > 1e-10f) transform->SetRotation(Quaternion::LookRotation(step));
            transform->SetPosition(p);
            *previous = p;
        })
        .setOnComplete(std::move(onCmp))
        .id();
}

}  // namespace

// Set this before starting long delays: a pending one keeps the end time it took from the former
// clock and compares it with the new one.
void LeanTweenExt::SetWallClock(std::function<int64_t()> secondsNow) {
    WallClock() = std::move(secondsNow);
}

int LeanTweenExt::RepeatCall(GameObject* obj, float timeInterval, RepeatCallAction callOnUpdate, bool firstCall) {
    if (!callOnUpdate) return -1;
    // Uses a finite count that Step refills while the callback keeps answering true, so the same
    // tween and id serve throughout.
    return StartRepeating(obj, timeInterval, std::move(callOnUpdate), firstCall, kRepeatForever, true);
}

int LeanTweenExt::RepeatCall(GameObject* obj, float interval, int callCount, std::function<void()> callback,
                             bool firstCall) {
    if (!callback) return -1;
    if (firstCall) {
        // The immediate call counts towards the total: a `callCount` of 3 leaves two calls, after
        // one and two intervals.
        callback();
        --callCount;
    }
    // The tween system runs a count of 0 once; nothing is owed here.
    if (callCount <= 0) return -1;
    return Tween::delayedCall(obj, interval, std::move(callback)).setRepeat(callCount).id();
}

int LeanTweenExt::LoopCall(GameObject* obj, float timeInterval, RepeatCallAction onUpdate, bool firstCall) {
    if (!onUpdate) return -1;
    // A count of -1 repeats without end, so Step has nothing to refill.
    return StartRepeating(obj, timeInterval, std::move(onUpdate), firstCall, -1, false);
}

int LeanTweenExt::Value(float from, float to, float time, float timeInterval, std::function<void(float)> callOnUpdate,
                        std::function<void()> CompCallBack) {
    auto report = std::make_shared<SteppedReport>();
    // The time interval is turned into an amount of change: 0 to 100 over 5 seconds with an
    // interval of 0.5 gives a step of 10. A `time` of 0 or less gives step 0, which reports each
    // update.
    report->step = time > 0 ? std::fabs((to - from) * timeInterval / time) : 0.0f;
    report->to = to;
    // Tied to no object, so the caller has to cancel it when something the callbacks use goes
    // away.
    return Tween::value(nullptr, from, to, time)
        .setOnUpdate([report, callOnUpdate = std::move(callOnUpdate)](float v) {
            if (report->Due(v) && callOnUpdate) callOnUpdate(v);
        })
        .setOnComplete(std::move(CompCallBack))
        .id();
}

int LeanTweenExt::ValueV3(Vector3 from, Vector3 to, float time, float timeInterval,
                          std::function<void(Vector3)> callOnUpdate, std::function<void()> compCallBack) {
    // Reduces the vector to one driving axis and rebuilds the point from its progress, so all
    // three components are reported together. From the origin to (3, -8, 8) the y axis drives, as
    // z only ties with it; at v = -2 the progress is 0.25 and the report is (0.75, -2, 2).
    const Vector3 span = to - from;
    int axis = 0;  // the axis that moves furthest drives the tween; x before y before z on ties
    for (int i = 1; i < 3; ++i)
        if (std::fabs(span[i]) > std::fabs(span[axis])) axis = i;
    auto report = std::make_shared<SteppedReport>();
    report->step = time > 0 ? std::fabs(span[axis] * timeInterval / time) : 0.0f;
    report->to = to[axis];
    return Tween::value(nullptr, from[axis], to[axis], time)
        .setOnUpdate([=](float v) {
            if (!report->Due(v) || !callOnUpdate) return;
            // The point on the line at the driving axis's progress; with no span at all, the end.
            const float progress = span[axis] != 0 ? (v - from[axis]) / span[axis] : 1.0f;
            callOnUpdate(from + span * progress);
        })
        .setOnComplete(std::move(compCallBack))
        .id();
}

TweenDescr& LeanTweenExt::delayedCall(GameObject* obj, float delayTime, std::function<void()> callback) {
    // Written as a negation so that a NaN delay also takes the ordinary path and never reaches the
    // integer cast below.
    if (!(delayTime > 10)) return Tween::delayedCall(obj, delayTime, std::move(callback));

    struct WallClockCall {
        std::function<void()> callback;
        int64_t end = 0;
        int id = -1;
    };
    // Fractions are dropped, so 12.9 waits 12 seconds. Huge delays are capped first, because
    // casting a float beyond the int range is undefined.
    const int wholeSeconds =
        delayTime >= static_cast<float>(kRepeatForever) ? kRepeatForever : static_cast<int>(delayTime);
    auto call = std::make_shared<WallClockCall>();
    call->callback = std::move(callback);
    call->end = WallClockSeconds() + wholeSeconds;
    // Ticks once a second and compares the clock with `end`. For a 60 second delay, 10 ticks
    // followed by 50 seconds in the background make the next tick fire at once, although 50
    // repeats remain. An empty callback lets the ticks run out with no effect.
    TweenDescr& tick = Tween::delayedCall(obj, 1.0f, [call] {
                           if (!call->callback) return;
                           if (WallClockSeconds() >= call->end) {
                               // Moved out before it runs, which marks the call as fired: a tick
                               // arriving afterwards stops at the empty check.
                               auto callback = std::move(call->callback);
                               call->callback = nullptr;
                               if (callback) callback();
                               Tween::cancel(call->id);
                           } else {
                               // Ticks run on game time; a faster game clock must not use them up early.
                               KeepRepeating(call->id);
                           }
                       }).setRepeat(wholeSeconds);
    call->id = tick.id();
    return tick;
}

int64_t LeanTweenExt::WaitForNextFrameCall(std::function<void()> callback) {
    return WaitForFrameCall(1, std::move(callback));
}

int64_t LeanTweenExt::WaitForFrameCall(int frameCount, std::function<void()> callback) {
    if (!callback) return -1;
    return CoroutineManager::Singleton()->AddCoroutine(
        WaitFrames(WaitForNextFrameCallHolder{frameCount}, std::move(callback)));
}

// Takes the task id from either wait call. Tween::cancel does not apply to it.
void LeanTweenExt::CancelWaitForNextFrameCall(int64_t id) {
    CoroutineManager::Singleton()->RemoveCoroutine(id);
}

// The start is captured once, but the goal is read at every update, so a moving destination is
// still met. With a start x of 0 and v = 0.5, a goal at 10 gives 5, and if it has moved to 20,
// gives 10.
int LeanTweenExt::TransPosRotScale(Transform* target, Transform* to, float time) {
    if (!target || !to) return -1;
    Ref<GameObject> self = target->gameObject(), destination = to->gameObject();
    const Vector3 startPosition = target->position(), startScale = target->lossyScale();
    const Quaternion startRotation = target->rotation();
    // The lambda is built before the tween has an id, so it reads the id through this shared slot,
    // filled in right after creation. The other self-cancelling movers do the same.
    auto id = std::make_shared<int>(-1);
    *id = Tween::value(target->gameObject(), 0.0f, 1.0f, time)
              .setOnUpdate([=](float v) {
                  if (!destination) return Tween::cancel(*id);
                  Transform* mine = self->transform();
                  Transform* goal = destination->transform();
                  if (v < 1) {
                      mine->SetPosition(startPosition + (goal->position() - startPosition) * v);
                      mine->SetLocalScale(startScale + (goal->lossyScale() - startScale) * v);
                      mine->SetRotation(Quaternion::Lerp(startRotation, goal->rotation(), v));
                  } else {
                      // Copies the goal outright at the end, so no interpolation rounding is left
                      // over.
                      mine->SetPosition(goal->position());
                      mine->SetLocalScale(goal->lossyScale());
                      mine->SetRotation(goal->rotation());
                  }
              })
              .id();
    return *id;
}

int LeanTweenExt::AlwaysRotateY(GameObject* obj, float speed) {
    if (!obj) return -1;
    Ref<GameObject> self = obj;
    // Only the endless updates of this tween matter, not its value. The angle per update is scaled
    // by frame time, so `speed` is a rate per second.
    return Tween::value(obj, 0.0f, 1.0f, 1.0f)
        .setRepeat(-1)
        .setOnUpdate([self, speed](float) {
            Transform* t = self->transform();
            // About the parent's Y, as turning the Euler Y angle would.
            t->SetLocalRotation(Quaternion::AngleAxis(speed * engine::Time::deltaTime(), Vector3::up()) *
                                t->localRotation());
        })
        .id();
}

int LeanTweenExt::MoveWithDir(GameObject* obj, Vector3 dir, float speed, float time) {
    if (!obj) return -1;
    Ref<GameObject> self = obj;
    // Normalised so that `speed` alone sets the pace: 3 units a second for 2 seconds covers about
    // 6 units, along the object's own axes.
    const Vector3 direction = dir.normalized();
    return Tween::value(obj, 0.0f, time, time)
        .setOnUpdate([self, direction, speed](float) {
            self->transform()->Translate(direction * (engine::Time::deltaTime() * speed), engine::Space::Self);
        })
        .id();
}

int LeanTweenExt::MoveToTrans(GameObject* target, Transform* toTrans, float speed, std::function<void()> onCmp) {
    if (!target) return -1;
    Ref<GameObject> self = target;
    Ref<GameObject> destination = toTrans ? toTrans->gameObject() : nullptr;
    // A share per frame, not scaled by frame time, so arrival depends on the frame rate. At 0.5 a
    // gap of 1 shrinks to about 0.008 in seven updates and the eighth reports arrival. A share of
    // 0 keeps the tween running until it is cancelled.
    const float fraction = engine::Mathf::Clamp01(speed);
    auto id = std::make_shared<int>(-1);
    *id = StartPerFrame(target, [=](float) {
        Transform* mine = self->transform();
        if (destination) {
            const Vector3 goal = destination->transform()->position();
            if ((goal - mine->position()).magnitude() >= kArrived) {
                mine->SetPosition(Vector3::Lerp(mine->position(), goal, fraction));
                return;
            }
        }
        // Reached on arrival and when the destination is missing or destroyed. The tween is
        // cancelled before `onCmp`, which may start another move.
        Tween::cancel(*id);
        if (onCmp) onCmp();
    });
    return *id;
}

int LeanTweenExt::MoveToTransform(GameObject* target, Transform* targetTrans, float speed) {
    if (!target) return -1;
    Ref<GameObject> self = target;
    Ref<GameObject> destination = targetTrans ? targetTrans->gameObject() : nullptr;
    auto id = std::make_shared<int>(-1);
    *id = StartPerFrame(target, [=](float) {
        // Ends without notice, as this mover has no completion callback.
        if (!destination) return Tween::cancel(*id);
        Transform* mine = self->transform();
        const Vector3 d = destination->transform()->position() - mine->position();
        if (d.magnitude() < kArrived) Tween::cancel(*id);  // this frame's step still happens
        mine->SetPosition(mine->position() + d.normalized() * (engine::Time::deltaTime() * speed));
    });
    return *id;
}

int LeanTweenExt::MoveWithBezier(GameObject* obj, Vector3 targetPos, float xSpeed, float yParam,
                                 std::function<void()> onCmp) {
    if (!obj) return -1;
    const Vector3 start = obj->transform()->position();
    const float duration = CurveDuration(start, targetPos, xSpeed);
    // Half way, raised by `yParam` times the horizontal distance.
    Vector3 control = start + (targetPos - start) * 0.5f;
    // From (0, 0, 0) to (10, 0, 0) with `yParam` 0.5 the control point is (5, 5, 0). The path
    // itself peaks at half that height, 2.5, since a quadratic curve only leans towards its
    // control point.
    control.y += Vector3(targetPos.x - start.x, 0, targetPos.z - start.z).magnitude() * yParam;
    return FollowCurve(
        obj, duration, [=](float t) { return engine::QuadraticBezier(start, control, targetPos, t); },
        std::move(onCmp));
}

int LeanTweenExt::MoveWithThreeBezier(GameObject* obj, Vector3 targetPos, float xSpeed, float yParam,
                                      std::function<void()> onCmp) {
    if (!obj) return -1;
    const Vector3 start = obj->transform()->position();
    const float duration = CurveDuration(start, targetPos, xSpeed);
    // Places a control point at share `k` of the way and scatters it in proportion to the
    // duration, so longer flights stray further. For 2 seconds, x shifts by up to 22 either way
    // and y rises by 2 to 26.
    auto inner = [&](float k) {
        Vector3 p = start + (targetPos - start) * k;
        p.x += RandomBetween(-11 * duration, 11 * duration);
        p.y += RandomBetween(duration, 13 * duration);
        return p;
    };
    // Drawn once here, so the path stays fixed for the whole flight.
    const Vector3 p1 = inner(0.3f), p2 = inner(0.7f);
    return FollowCurve(
        obj, duration, [=](float t) { return engine::CubicBezier(start, p1, p2, targetPos, t); }, std::move(onCmp));
}

void LeanTweenExt::MoveWithcurve(GameObject* obj, Vector3 targetPos, float xSpeed, float yParam,
                                 std::function<void()> onCmp) {
    if (!obj) return;
    const Vector3 start = obj->transform()->position();
    const float distance = (targetPos - start).magnitude();
    // A way point half way along z, but near the start in x. At distance 20, x strays by up to 4
    // and y rises by 1 to 6; at distance 2 the height bounds are 1 and 0.6, which RandomBetween
    // puts in order.
    const Vector3 middle = start + Vector3(RandomBetween(-0.2f * distance, 0.2f * distance),
                                           RandomBetween(1, 0.3f * distance), (targetPos.z - start.z) * 0.5f);
    Ref<GameObject> self = obj;
    MoveWithThreeBezier(obj, middle, xSpeed, yParam, [=] {
        // The second leg starts from where the first ended, with its own duration and random
        // curve. Only this leg carries `onCmp`, so an object destroyed between the legs ends the
        // move without the callback.
        if (self) MoveWithThreeBezier(self.get(), targetPos, xSpeed, yParam, onCmp);
    });
}
