#pragma once
// The tween system's front door. Every call returns the new tween's descriptor for chaining:
//
//   int id = Tween::move(ball, target, 0.5f).setEase(Ease::OutBack).setOnComplete(done).id();
//
// Tweens run on the frame time (scaled unless setIgnoreTimeScale), advance once per frame after
// Update, and end when they complete, are cancelled, or their object is destroyed (silently, no
// completion callback). A tween started while the tween system is updating begins next frame.
// Size the pool once at start-up with init; without it there is room for 400 tweens.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/BezierPath.h"
#include "engine/tween/TweenDescr.h"

namespace engine {

class Tween {
public:
    // Room for `capacity` tweens at once (at most 65535); while tweens run it only grows.
    static void init(int capacity);

    // Numbers and vectors; `object` (may be null) only ties the tween's life to it.
    static TweenDescr& value(GameObject* object, float from, float to, float time);
    static TweenDescr& value(GameObject* object, Vector2 from, Vector2 to, float time);
    static TweenDescr& value(GameObject* object, Vector3 from, Vector3 to, float time);

    // The object's transform, from where it is when the tween starts.
    static TweenDescr& move(GameObject* object, Vector3 to, float time);
    static TweenDescr& move(GameObject* object, BezierPath path, float time);
    static TweenDescr& moveLocal(GameObject* object, Vector3 to, float time);
    static TweenDescr& scale(GameObject* object, Vector3 to, float time);  // local scale
    static TweenDescr& rotate(GameObject* object, Vector3 toEuler, float time);
    static TweenDescr& rotateLocal(GameObject* object, Vector3 toEuler, float time);
    static TweenDescr& rotateAround(GameObject* object, Vector3 worldAxis, float degrees, float time);

    // Calls `callback` once after `delay` seconds; with setRepeat(n) every `delay` seconds, n times.
    static TweenDescr& delayedCall(float delay, std::function<void()> callback);
    static TweenDescr& delayedCall(GameObject* object, float delay, std::function<void()> callback);

    // The live tween's descriptor, or null once it has ended (ids are never reused soon).
    static TweenDescr* descr(int id);
    static void cancel(int id, bool callOnComplete = false);
    static void cancel(GameObject* object, bool callOnComplete = false);
    static bool isTweening(int id);
    static bool isTweening(GameObject* object);
    static void pause(int id);
    static void pause(GameObject* object);
    static void resume(int id);
    static void resume(GameObject* object);
    static int tweensRunning();

private:
    static TweenDescr& Make(TweenType type, GameObject* object, float time, Vector3 from, Vector3 to);
};

}  // namespace engine
