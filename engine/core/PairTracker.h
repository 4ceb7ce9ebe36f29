#pragma once
// Which collider pairs touch, step by step: enter the first step a pair touches, stay on each later
// step, exit the first step it does not. Shared by the 3D and 2D worlds; holds only weak handles, so
// colliders destroyed meanwhile simply read as gone.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/FlatMap64.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::physics {

enum class Phase { Enter, Stay, Exit };

template <class C>
class PairTracker {
public:
    struct Event {
        Phase phase;
        bool trigger;
        C* a;
        C* b;                                     // both null once either collider is destroyed
        uint32_t firstPoint = 0, pointCount = 0;  // contact points kept by the caller, seen from a
        uint64_t key = 0;
    };

    void BeginStep() {
        ++step_;
        events_.clear();
    }
    // Notes that a and b touch in this step; the event for the pair, to count its points on.
    Event& Touch(C* a, C* b, bool trigger, uint32_t firstPoint) {
        return Touch(a ? Id(a) : 0, b ? Id(b) : 0, trigger, firstPoint, [a, b] { return std::pair{a, b}; });
    }
    // The same for a pair known by its colliders' instance ids, a's first: `colliders()` gives the two
    // in that order, and is asked only when the pair starts to touch (a pair that goes on touching is
    // told apart by its ids alone, so the colliders' memory need not be visited).
    template <class Colliders>
    Event& Touch(uint32_t idA, uint32_t idB, bool trigger, uint32_t firstPoint, Colliders colliders) {
        const uint64_t key = Key(idA, idB);
        for (size_t j = stepPairsFrom_; j < events_.size(); ++j)
            if (events_[j].key == key) return events_[j];
        Record& r = records_[key];
        Phase phase = Phase::Stay;
        C *a = r.a, *b = r.b;
        if (r.seen == 0) {
            phase = Phase::Enter;
            std::tie(a, b) = colliders();
            DM_ASSERT(a && b && a != b, "a touching pair needs two different colliders");
            DM_ASSERT(!a || !b || (Id(a) == idA && Id(b) == idB), "a touching pair names colliders by other ids");
            r = Record{a, b, trigger, 0, idA};
        } else if (r.idA != idA) {
            std::swap(a, b);
        }
        r.seen = step_;
        events_.push_back(Event{phase, trigger, a, b, firstPoint, 0, key});
        return events_.back();
    }
    // Pairs found later no longer share an event with pairs found earlier (one object pair at a time).
    void NextObjectPair() { stepPairsFrom_ = events_.size(); }
    // Adds an exit for every pair that did not touch in this step. A solid pair whose shapes are still
    // side by side (`stillNear`) gets kGraceSteps steps first: resting piles jitter apart by a hair
    // now and then, and that is no new touch when they meet again.
    static constexpr uint32_t kGraceSteps = 5;
    template <class Near>
    void EndStep(Near stillNear) {
        exits_.clear();
        records_.ForEach([&](uint64_t key, const Record& r) {
            if (r.seen == step_) return;
            bool grace = !r.trigger && step_ - r.seen < kGraceSteps && stillNear(r.a, r.b);
            if (!grace) exits_.push_back(key);
        });
        std::sort(exits_.begin(), exits_.end());  // a stable order, whatever the hashing
        for (uint64_t key : exits_) {
            const Record r = *records_.Find(key);
            events_.push_back(Event{Phase::Exit, r.trigger, r.a, r.b, 0, 0, key});
            records_.Erase(key);
        }
        stepPairsFrom_ = 0;
    }
    void EndStep() {
        EndStep([](const C*, const C*) { return false; });
    }
    const std::vector<Event>& events() const { return events_; }
    // Pairs touching now.
    size_t touching() const { return records_.size(); }

    // The collider is about to be destroyed: its pairs end without callbacks.
    void Forget(const C* c) {
        for (Event& e : events_)
            if (e.a == c || e.b == c) e.a = e.b = nullptr;
        records_.EraseIf([c](uint64_t, const Record& r) { return r.a == c || r.b == c; });
    }

    // Every record sits under its own pair's key and was seen no later than now; every enter or stay
    // of this step still has its record.
    void Validate() const {
        records_.ForEach([this](uint64_t key, const Record& r) {
            DM_ASSERT(r.a && r.b, "a pair record lost a collider without Forget");
            DM_ASSERT(!r.a || !r.b || Key(r.a, r.b) == key, "a pair record sits under another pair's key");
            DM_ASSERT(r.seen <= step_, "a pair record was seen after the current step");
            DM_ASSERT(!r.a || Id(r.a) == r.idA, "a pair record names its first collider by another id");
        });
        for (const Event& e : events_)
            if (e.phase != Phase::Exit && e.a)
                DM_ASSERT(records_.count(Key(e.a, e.b)) == 1, "an enter or stay event has no pair record");
    }

private:
    struct Record {
        C* a = nullptr;
        C* b = nullptr;
        bool trigger = false;
        uint32_t seen = 0;
        uint32_t idA = 0;  // a's instance id: which way round a later touch names the pair
    };
    static uint32_t Id(const C* c) { return static_cast<uint32_t>(c->GetInstanceID()); }
    static uint64_t Key(uint32_t ia, uint32_t ib) {
        if (ia > ib) std::swap(ia, ib);
        return (static_cast<uint64_t>(ia) << 32) | ib;
    }
    static uint64_t Key(const C* a, const C* b) { return Key(Id(a), Id(b)); }

    FlatMap64<Record> records_;
    std::vector<Event> events_;
    std::vector<uint64_t> exits_;
    size_t stepPairsFrom_ = 0;
    uint32_t step_ = 0;
};

// Calls `fn` on every component with code for `hook` of the collider's object and, when its body sits
// on another object, of the body's object, for as long as the event lives. Destroying either object
// destroys a collider of the event, so a dead event is all there is to check.
template <class Event, class Fn>
void ForEachReceiver(const Event& e, GameObject* own, GameObject* bodyObject, Component::Hook hook, Fn fn) {
    GameObject* targets[2] = {own, bodyObject != own ? bodyObject : nullptr};
    for (GameObject* target : targets)
        for (size_t j = 0; target && e.a && target->AnyHook(hook) && j < target->components().size(); ++j)
            if (!target->MayHear(j, hook)) continue;
            else if (Component* component = target->components()[j].get(); component && component->HasHook(hook))
                fn(*component);
}

// Whether ForEachReceiver would call anyone: a contact nobody hears needs no report built.
inline bool AnyReceiver(GameObject* own, GameObject* bodyObject, Component::Hook hook) {
    return own->AnyHook(hook) || (bodyObject && bodyObject != own && bodyObject->AnyHook(hook));
}

// Whether an event may still be delivered: both colliders live and neither object awaits its end.
template <class Event>
bool Deliverable(const Event& e) {
    return e.a && e.b && !e.a->gameObject()->destroyPending() && !e.b->gameObject()->destroyPending();
}

}  // namespace engine::physics
