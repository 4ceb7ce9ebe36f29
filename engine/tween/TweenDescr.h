#pragma once
// One tween: what it animates, its timing and its callbacks. Descriptors live in the tween system's
// pool and are reused; keep the id (Tween::descr finds the descriptor again), never the reference.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/BezierPath.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class TweenType : uint8_t {
    Value,         // a number
    Value2,        // a 2D vector
    Value3,        // a 3D vector
    Move,          // world position
    MoveLocal,     // local position
    MoveBezier,    // world position along a BezierPath
    Scale,         // local scale
    Rotate,        // world Euler angles, each axis the short way round
    RotateLocal,   // local Euler angles, each axis the short way round
    RotateAround,  // degrees about a world axis, any amount
    DelayedCall,   // nothing moves; the completion callback is the call
};

class TweenDescr {
public:
    // Positive while the tween lives; -1 for the descriptor handed out when the pool is full.
    int id() const { return id_; }
    TweenType type() const { return type_; }
    GameObject* gameObject() const { return object_.get(); }

    // Linear when not set.
    TweenDescr& setEase(Ease ease);
    // Seconds to wait before the tween starts; start values are taken when it starts.
    TweenDescr& setDelay(float seconds);
    // How many times the tween runs in all. 0 and 1 both mean once (the default); negative means
    // without end. Each run starts again from the start values.
    TweenDescr& setRepeat(int runs);
    // The runs still to come, counting the one in progress; negative for endless. Read and refill it
    // with setRepeat from a callback to keep a tween going.
    int repeatsLeft() const { return repeat_; }
    // Follows the unscaled frame time (keeps running while the time scale is 0).
    TweenDescr& setIgnoreTimeScale(bool ignore = true);
    // Move-along-path tweens turn the object to face along the path.
    TweenDescr& setOrientToPath(bool orient = true);

    // Value tweens report their value; other tweens report the eased ratio.
    TweenDescr& setOnUpdate(std::function<void(float)> onUpdate);
    TweenDescr& setOnUpdateVector2(std::function<void(Vector2)> onUpdate);
    // Value3 tweens report their value; transform tweens report the vector they just set.
    TweenDescr& setOnUpdateVector3(std::function<void(Vector3)> onUpdate);
    // After the last run (after its final update); with setOnCompleteOnRepeat after every run.
    TweenDescr& setOnComplete(std::function<void()> onComplete);
    TweenDescr& setOnCompleteOnRepeat(bool everyRun = true);

    float time() const { return time_; }
    float passed() const { return passed_; }
    float delay() const { return delay_; }
    bool paused() const { return paused_; }

private:
    friend class TweenSystem;
    friend class Tween;
    bool live() const { return id_ >= 0; }

    int id_ = -1;
    uint16_t generation_ = 0;
    TweenType type_ = TweenType::Value;
    Ease ease_ = Ease::Linear;
    bool hasObject_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool ignoreTimeScale_ = false;
    bool onCompleteOnRepeat_ = false;
    bool orientToPath_ = false;
    Ref<GameObject> object_;
    float time_ = 0, passed_ = 0, delay_ = 0;
    int repeat_ = 1;
    // Value tweens: from/to as given. Transform tweens: `to` as given, `from` taken at the start.
    Vector3 from_, to_, diff_;
    Vector3 axis_;  // RotateAround: the world axis; from_.x/to_.x hold the degrees
    Quaternion startRotation_;
    std::shared_ptr<const BezierPath> path_;
    std::function<void(float)> onUpdate_;
    std::function<void(Vector2)> onUpdateVector2_;
    std::function<void(Vector3)> onUpdateVector3_;
    std::function<void()> onComplete_;
};

}  // namespace engine
