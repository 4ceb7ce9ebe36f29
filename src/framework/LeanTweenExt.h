#pragma once
// The game's timing and motion operations over the tween system: repeating calls that stop when
// their callback says so, value tweens that report in steps, delayed calls that follow the wall
// clock, calls after a number of frames, and movers and curved paths for scene objects and for
// interface objects (whose positions are in their parent's units, y down).
// Tween ids can be cancelled with engine::Tween::cancel; -1 means nothing was started.
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::gui {
class GObject;
}

// Answers whether it wants to be called again.
using RepeatCallAction = std::function<bool()>;

struct WaitForNextFrameCallHolder {
    int frameCount = 1;  // end-of-frame waits still to pass before the call
};

class LeanTweenExt {
public:
    // Calls `callOnUpdate` every `timeInterval` seconds (and once at once with `firstCall`) until it
    // returns false or the object is destroyed. Never re-creates its tween.
    static int RepeatCall(engine::GameObject* obj, float timeInterval, RepeatCallAction callOnUpdate, bool firstCall);
    // Calls `callback` `callCount` times in all, `interval` seconds apart (the first at once with
    // `firstCall`). -1 when the first call used up the count.
    static int RepeatCall(engine::GameObject* obj, float interval, int callCount, std::function<void()> callback,
                          bool firstCall);
    // Like RepeatCall on an endless tween; -1 without a callback.
    static int LoopCall(engine::GameObject* obj, float timeInterval, RepeatCallAction onUpdate, bool firstCall);

    // A linear tween from `from` to `to` over `time` that reports its value only every
    // `timeInterval` worth of change, plus the first and the final value.
    static int Value(float from, float to, float time, float timeInterval, std::function<void(float)> callOnUpdate,
                     std::function<void()> CompCallBack);
    static int ValueV3(engine::Vector3 from, engine::Vector3 to, float time, float timeInterval,
                       std::function<void(engine::Vector3)> callOnUpdate, std::function<void()> compCallBack);

    // Up to 10 seconds an ordinary delayed call; longer delays follow the wall clock, so time spent in
    // the background counts. The descriptor has id -1 when nothing could start.
    static engine::TweenDescr& delayedCall(engine::GameObject* obj, float delayTime, std::function<void()> callback);

    // Task ids of the task runner, or -1. A count of 0 or less calls at once, inside the call; 1 calls
    // at the end of this frame, 2 at the end of the next.
    static int64_t WaitForNextFrameCall(std::function<void()> callback);
    static int64_t WaitForFrameCall(int frameCount, std::function<void()> callback);
    static void CancelWaitForNextFrameCall(int64_t id);

    // Moves, scales and turns `target` onto `to` over `time` seconds.
    static int TransPosRotScale(engine::Transform* target, engine::Transform* to, float time);
    static int AlwaysRotateY(engine::GameObject* obj, float speed);
    static int MoveWithDir(engine::GameObject* obj, engine::Vector3 dir, float speed, float time);
    // Each frame moves a fixed fraction `speed` of the remaining way; `onCmp` on arrival or when the
    // destination has gone.
    static int MoveToTrans(engine::GameObject* target, engine::Transform* toTrans, float speed,
                           std::function<void()> onCmp);
    // Chases the destination at `speed` units per second.
    static int MoveToTransform(engine::GameObject* target, engine::Transform* targetTrans, float speed);

    // Curved moves that face along their way; `xSpeed` sets the duration from the horizontal distance.
    static int MoveWithBezier(engine::GameObject* obj, engine::Vector3 targetPos, float xSpeed, float yParam,
                              std::function<void()> onCmp);
    static int MoveWithThreeBezier(engine::GameObject* obj, engine::Vector3 targetPos, float xSpeed, float yParam,
                                   std::function<void()> onCmp);
    static void MoveWithcurve(engine::GameObject* obj, engine::Vector3 targetPos, float xSpeed, float yParam,
                              std::function<void()> onCmp);

    // Interface movers. An object disposed on the way ends its move without the callback.
    static int MoveFGUIObj(engine::gui::GObject* obj, engine::Vector2 from, engine::Vector2 to, float time,
                           engine::Ease ease, std::function<void()> cmp);
    // A quadratic curve to `uiPos` bent sideways at random; `xSpeed` units a second, at least 0.1 s.
    static int MoveFGUIBezier(engine::gui::GObject* obj, engine::Vector2 uiPos, float xSpeed, engine::Ease ease,
                              std::function<void()> onCmp);
    // A cubic curve to `targetPos` that swings out to one side and back; -1 without an object.
    static int MoveFGUIThreeBezier(engine::gui::GObject* obj, engine::Vector3 targetPos, float xSpeed, float yParam,
                                   std::function<void()> onCmp);
    // Each frame `speed` units a second towards where `toObj` is now; -1 without an object.
    static int MoveToGObject(engine::gui::GObject* gobj, engine::gui::GObject* toObj, float speed);
    // Chases `toTrans`, speeding up once it has moved (after `delayTime` seconds of the chase, or at
    // once when it is far); `onCmp` on arrival or when the destination is gone.
    static int MoveToWorker(engine::gui::GObject* target, engine::gui::GObject* toTrans, float speed, float delayTime,
                            std::function<void()> onCmp);

    // The wall clock in whole seconds that long delayed calls follow; empty restores the system clock.
    static void SetWallClock(std::function<int64_t()> secondsNow);
};
