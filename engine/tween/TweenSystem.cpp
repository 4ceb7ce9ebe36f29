/*
 * Runs tweens out of a pool of slots, where an id packs a slot number with that slot's generation,
 * so an id kept after its tween ended stops matching. Create takes a free slot and appends an
 * entry to the active list; Update walks that list and Advance spends the frame's time on the
 * delay, then on Start, Apply and the completion callback; Release gives the slot back. Callbacks
 * go through Invoke and may cancel or start tweens, so code that follows one must know the id
 * still matches before it touches the slot.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Generations count 1..32767, so an id (slot in the low 16 bits) is always positive.
uint16_t NextGeneration(uint16_t g) {
    return static_cast<uint16_t>(g % 0x7FFF + 1);
}

// Signed turn in degrees between -180 and 180; an exact half turn comes out as -180. From 350 to
// 10: -340 + 180 is -160, which fmod leaves negative, so 360 is added to make 200, and 200 - 180
// gives 20.
float ShortestTurn(float from, float to) {
    float d = std::fmod(to - from + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

bool IsLastRun(int repeat) {
    return repeat >= 0 && repeat <= 1;
}

}  // namespace

TweenDescr& TweenDescr::setEase(Ease ease) {
    if (live()) ease_ = ease;
    return *this;
}
TweenDescr& TweenDescr::setDelay(float seconds) {
    if (live()) delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
TweenDescr& TweenDescr::setRepeat(int runs) {
    if (live()) repeat_ = runs;
    return *this;
}
TweenDescr& TweenDescr::setIgnoreTimeScale(bool ignore) {
    if (live()) ignoreTimeScale_ = ignore;
    return *this;
}
TweenDescr& TweenDescr::setOrientToPath(bool orient) {
    if (live()) orientToPath_ = orient;
    return *this;
}
TweenDescr& TweenDescr::setOnUpdate(std::function<void(float)> onUpdate) {
    if (live()) onUpdate_ = std::move(onUpdate);
    return *this;
}
TweenDescr& TweenDescr::setOnUpdateVector2(std::function<void(Vector2)> onUpdate) {
    if (live()) onUpdateVector2_ = std::move(onUpdate);
    return *this;
}
TweenDescr& TweenDescr::setOnUpdateVector3(std::function<void(Vector3)> onUpdate) {
    if (live()) onUpdateVector3_ = std::move(onUpdate);
    return *this;
}
TweenDescr& TweenDescr::setOnComplete(std::function<void()> onComplete) {
    if (live()) onComplete_ = std::move(onComplete);
    return *this;
}
TweenDescr& TweenDescr::setOnCompleteOnRepeat(bool everyRun) {
    if (live()) onCompleteOnRepeat_ = everyRun;
    return *this;
}

TweenSystem::TweenSystem() {
    Reserve(kDefaultCapacity);
}

TweenSystem::~TweenSystem() = default;

// Refused during Update because a resize can move every descriptor while Advance still holds a
// reference into the pool.
void TweenSystem::Reserve(int capacity) {
    if (updating_) return Log::Error("Tween: the pool cannot be resized while tweens are updating");
    capacity = std::clamp(capacity, 1, kMaxCapacity);
    int firstNew = this->capacity();
    if (live_ == 0) {
        // Nothing live: the pool takes exactly the asked size.
        free_.clear();
        active_.clear();
        firstNew = 0;
    } else if (capacity <= firstNew) {
        return;
    }
    pool_.resize(capacity);
    free_.reserve(capacity);
    active_.reserve(2 * static_cast<size_t>(capacity));
    // Lowest slots are handed out first.
    for (int slot = capacity - 1; slot >= firstNew; --slot) free_.push_back(slot);
}

TweenDescr& TweenSystem::Create(TweenType type, GameObject* object, float time) {
    if (free_.empty()) {
        Log::Error("Tween: all " + std::to_string(capacity()) +
                   " tween slots are in use; the tween is dropped (raise Tween::init)");
        return none_;
    }
    const int slot = free_.back();
    free_.pop_back();
    TweenDescr& d = pool_[slot];
    // Read before the reset on the next line, which would wipe it. The first tween in slot 5 gets
    // id 5 + 1 * 65536 = 65541, and the next one there gets 131077.
    const uint16_t generation = d.generation_ == 0 ? 1 : d.generation_;
    d = TweenDescr{};
    d.generation_ = generation;
    d.id_ = slot | (generation << 16);
    d.type_ = type;
    d.time_ = std::isfinite(time) ? std::max(0.0f, time) : 0.0f;
    // Remembered apart from the reference, so a tween made without an object can be told from one
    // whose object is gone.
    d.hasObject_ = object != nullptr;
    d.object_ = object;
    // Sweeping ended entries before the list would grow avoids an allocation. During Update it
    // must wait, because removing entries would shift the indices being walked.
    if (active_.size() == active_.capacity() && !updating_) Compact();
    active_.push_back({slot, d.id_});
    ++live_;
    return d;
}

TweenDescr* TweenSystem::Find(int id) {
    if (id < 0) return nullptr;
    const int slot = SlotOf(id);
    // The bound is tested first because an id may outlive a pool that was made smaller; after that
    // the generation inside the id rejects a slot that has since been reused.
    if (slot >= capacity() || pool_[slot].id_ != id) return nullptr;
    return &pool_[slot];
}

void TweenSystem::Cancel(int id, bool callOnComplete) {
    if (!Find(id)) return;
    const int slot = SlotOf(id);
    // The callback runs while the tween is still live. If it ended the tween itself, Invoke
    // returns false, and releasing here could hit a new tween in the same slot.
    if (callOnComplete && !Invoke(slot, id, &TweenDescr::onComplete_)) return;
    Release(slot);
}

void TweenSystem::Cancel(const GameObject* object, bool callOnComplete) {
    if (!object) return;
    // A completion callback may start tweens: walk by index.
    for (size_t i = 0; i < active_.size(); ++i) {
        const Entry e = active_[i];
        if (Alive(e) && pool_[e.slot].hasObject_ && pool_[e.slot].object_ == object) Cancel(e.id, callOnComplete);
    }
}

bool TweenSystem::IsTweening(const GameObject* object) const {
    if (!object) return false;
    for (const Entry& e : active_)
        if (Alive(e) && pool_[e.slot].hasObject_ && pool_[e.slot].object_ == object) return true;
    return false;
}

void TweenSystem::SetPaused(int id, bool paused) {
    if (TweenDescr* d = Find(id)) d->paused_ = paused;
}

void TweenSystem::SetPaused(const GameObject* object, bool paused) {
    if (!object) return;
    for (const Entry& e : active_)
        if (Alive(e) && pool_[e.slot].object_ == object) pool_[e.slot].paused_ = paused;
}

void TweenSystem::AfterUpdate() {
    Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

void TweenSystem::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    // Tweens started by callbacks during this pass begin next frame.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        if (Alive(e)) Advance(e.slot, deltaTime, unscaledDeltaTime);
    }
    updating_ = false;
    Compact();
}

void TweenSystem::Advance(int slot, float dt, float unscaledDt) {
    TweenDescr& d = pool_[slot];
    if (d.paused_) return;
    if (d.hasObject_ && !d.object_) return Release(slot);
    float step = d.ignoreTimeScale_ ? unscaledDt : dt;
    // With 0.1 s of delay left and a step of 0.25, the delay reaches -0.15 and the tween runs 0.15
    // s in this same frame.
    if (d.delay_ > 0) {
        d.delay_ -= step;
        if (d.delay_ > 0) return;
        step = -d.delay_;  // what is left of the frame runs the tween
        d.delay_ = 0;
    }
    // Done once and not per run, so repeats replay from the same start values although the object
    // has moved meanwhile.
    if (!d.started_) {
        Start(d);
        d.started_ = true;
    }
    d.passed_ += step;
    const int id = d.id_;
    const bool runDone = d.passed_ >= d.time_;
    const float ratio = d.time_ > 0 ? std::min(1.0f, d.passed_ / d.time_) : 1.0f;
    if (!Apply(slot, ratio) || !runDone) return;

    const bool wasLast = IsLastRun(pool_[slot].repeat_);
    if (wasLast || pool_[slot].onCompleteOnRepeat_) {
        if (!Invoke(slot, id, &TweenDescr::onComplete_)) return;
    }
    // The callback may have refilled (or cut short) the runs left.
    TweenDescr& after = pool_[slot];
    if (IsLastRun(after.repeat_)) return Release(slot);
    // With setRepeat(3) the count goes 3, 2, 1, and the run that finds 1 is the last. Negative
    // counts are left alone and so never run out.
    if (after.repeat_ > 1) --after.repeat_;
    // Time beyond the run carries over: 1.25 s into a 1 s tween restarts at 0.25. The cap limits
    // this to one run's length, so 3.5 s restarts at 1 and the next step completes one run, not
    // several.
    after.passed_ = after.time_ > 0 ? std::min(after.passed_ - after.time_, after.time_) : 0.0f;
}

void TweenSystem::Start(TweenDescr& d) {
    GameObject* go = d.object_.get();
    Transform* t = go ? go->transform() : nullptr;
    switch (d.type_) {
        case TweenType::Move:
            if (t) d.from_ = t->position();
            break;
        case TweenType::MoveLocal:
            if (t) d.from_ = t->localPosition();
            break;
        case TweenType::Scale:
            if (t) d.from_ = t->localScale();
            break;
        case TweenType::Rotate:
        case TweenType::RotateLocal:
            if (t) d.from_ = d.type_ == TweenType::Rotate ? t->eulerAngles() : t->localEulerAngles();
            // The target is rewritten to lie the short way from the start: 350 to 10 becomes 350
            // to 370, which plain interpolation then follows.
            for (int axis = 0; axis < 3; ++axis) d.to_[axis] = d.from_[axis] + ShortestTurn(d.from_[axis], d.to_[axis]);
            break;
        case TweenType::RotateAround:
            if (t) d.startRotation_ = t->rotation();
            break;
        default: break;
    }
    d.diff_ = d.to_ - d.from_;
}

bool TweenSystem::Apply(int slot, float ratio) {
    TweenDescr& d = pool_[slot];
    const int id = d.id_;
    const float e = Evaluate(d.ease_, ratio);
    const Vector3 value = d.from_ + d.diff_ * e;
    GameObject* go = d.object_.get();
    Transform* t = go ? go->transform() : nullptr;
    Vector3 reported = value;
    switch (d.type_) {
        case TweenType::Value: return Invoke(slot, id, &TweenDescr::onUpdate_, value.x);
        case TweenType::Value2: return Invoke(slot, id, &TweenDescr::onUpdateVector2_, Vector2{value.x, value.y});
        case TweenType::Value3: return Invoke(slot, id, &TweenDescr::onUpdateVector3_, value);
        case TweenType::DelayedCall: return true;
        case TweenType::Move:
            if (t) t->SetPosition(value);
            break;
        case TweenType::MoveLocal:
            if (t) t->SetLocalPosition(value);
            break;
        case TweenType::Scale:
            if (t) t->SetLocalScale(value);
            break;
        case TweenType::Rotate:
            if (t) t->SetEulerAngles(value);
            break;
        case TweenType::RotateLocal:
            if (t) t->SetLocalEulerAngles(value);
            break;
        case TweenType::RotateAround:
            if (t) {
                // Rebuilt from the rotation at the start on each update, so rounding errors do not
                // add up; value.x is the eased angle in degrees.
                t->SetRotation(Quaternion::AngleAxis(value.x, d.axis_) * d.startRotation_);
                reported = t->eulerAngles();
            }
            break;
        case TweenType::MoveBezier:
            reported = d.path_ ? d.path_->point(e) : Vector3{};
            if (t) {
                // Measured before the move, while the transform still holds the old position.
                // Steps shorter than about 0.00001 do not turn the object, as they give no
                // reliable direction.
                const Vector3 step = reported - t->position();
                if (d.orientToPath_ && step.sqrMagnitude() > 1e-10f) t->SetRotation(Quaternion::LookRotation(step));
                t->SetPosition(reported);
            }
            break;
    }
    return Invoke(slot, id, &TweenDescr::onUpdate_, e) && Invoke(slot, id, &TweenDescr::onUpdateVector3_, reported);
}

template <class Fn, class... Args>
bool TweenSystem::Invoke(int slot, int id, Fn TweenDescr::*callback, Args&&... args) {
    if (pool_[slot].id_ != id) return false;
    if (!(pool_[slot].*callback)) return true;
    // Called from a local: the callback may end its own tween, or start another in the same slot.
    Fn fn = std::move(pool_[slot].*callback);
    // A moved-from std::function is in an unspecified state, so it is cleared explicitly. The test
    // after the call then finds it filled only if the callback installed a replacement, which is
    // kept.
    pool_[slot].*callback = nullptr;
    fn(std::forward<Args>(args)...);
    TweenDescr& after = pool_[slot];
    if (after.id_ != id) return false;
    if (!(after.*callback)) after.*callback = std::move(fn);
    return true;
}

void TweenSystem::Release(int slot) {
    TweenDescr& d = pool_[slot];
    if (d.id_ < 0) return;
    // Captures die after the slot is free, so their destructors may use the tween system.
    TweenDescr ended = std::move(d);
    d = TweenDescr{};
    // Moving the generation on makes old ids for this slot fail in Find; the id of -1 set above
    // already turns its list entry stale.
    d.generation_ = NextGeneration(ended.generation_);
    free_.push_back(slot);
    --live_;
}

void TweenSystem::Compact() {
    std::erase_if(active_, [this](const Entry& e) { return !Alive(e); });
}

}  // namespace engine
