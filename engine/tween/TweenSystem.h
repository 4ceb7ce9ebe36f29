#pragma once
// The pool of live tweens, advanced once per frame after Update. Every slot is made up front (see
// Reserve), so creating, running and ending tweens never allocates in the frame loop; only the
// callbacks a caller hands over may.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenDescr.h"

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    static constexpr int kDefaultCapacity = 400;
    static constexpr int kMaxCapacity = 0xFFFF;

    TweenSystem();
    ~TweenSystem() override;

    // Room for `capacity` tweens at once. With tweens live the pool only grows (they are kept).
    void Reserve(int capacity);
    int capacity() const { return static_cast<int>(pool_.size()); }
    int liveCount() const { return live_; }

    // A fresh descriptor of `type`, tied to `object` when one is given (it ends with the object).
    // When every slot is taken: an error line and a descriptor with id -1 that ignores its setters.
    TweenDescr& Create(TweenType type, GameObject* object, float time);
    // The descriptor with id -1: what a call that starts nothing returns.
    TweenDescr& None() { return none_; }

    TweenDescr* Find(int id);
    void Cancel(int id, bool callOnComplete);
    void Cancel(const GameObject* object, bool callOnComplete);
    bool IsTweening(int id) { return Find(id) != nullptr; }
    bool IsTweening(const GameObject* object) const;
    void SetPaused(int id, bool paused);
    void SetPaused(const GameObject* object, bool paused);

    // Advances every live tween by this frame's time.
    void Update(float deltaTime, float unscaledDeltaTime);
    void AfterUpdate() override;

private:
    struct Entry {
        int slot;
        int id;  // the slot's id when entered; a mismatch means the tween has ended
    };

    static int SlotOf(int id) { return id & 0xFFFF; }
    bool Alive(const Entry& e) const { return pool_[e.slot].id_ == e.id; }
    void Advance(int slot, float dt, float unscaledDt);
    void Start(TweenDescr& d);
    bool Apply(int slot, float ratio);  // false once the tween has ended
    void Release(int slot);
    void Compact();
    template <class Fn, class... Args>
    bool Invoke(int slot, int id, Fn TweenDescr::*callback, Args&&... args);  // false once it has ended

    std::vector<TweenDescr> pool_;
    std::vector<int> free_;
    std::vector<Entry> active_;  // in creation order; ended entries are swept after each frame
    int live_ = 0;
    bool updating_ = false;
    TweenDescr none_;  // handed out when the pool is full
};

}  // namespace engine
