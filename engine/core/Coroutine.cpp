/*
 * Advances coroutines step by step and remembers what each waits for. Start puts an entry on a
 * shared list and runs its first step; Tick and EndOfFrame later walk that list, end entries whose
 * owner is gone or inactive, and step those whose wait is over. Stopping only marks an entry, and
 * the sweep after a walk erases it.
 */
#include "engine/core/Coroutine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1;
    // done_ is already set, so a callback that calls Complete again returns at once.
    if (auto cb = std::move(completed_)) cb();
}

// Holds one callback: registering another before completion replaces the first.
void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (done_) callback();
    else completed_ = std::move(callback);
}

bool Coroutine::MoveNext() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    // The promise stored what the body threw; it leaves through the caller here, and the exchange
    // clears it so that it is thrown once.
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
    return !handle_.done();
}

namespace {

struct Entry {
    uint64_t id;
    Ref<Component> owner;
    Coroutine work;
    YieldInstruction wait;
    int yieldFrame = 0;  // frame in which the current wait began
    float resumeAt = 0;  // for timed waits
    bool stopped = false;
};

struct SchedulerState {
    // Held by pointer, so a reference to an entry survives the list growing when a step starts
    // another coroutine.
    std::vector<std::unique_ptr<Entry>> entries;
    // Zero is the empty handle, so stopping with one matches nothing.
    uint64_t nextId = 1;
    int depth = 0;  // nested steps (a coroutine starting another)
    bool inEndOfFrame = false;
};

SchedulerState& S() {
    static SchedulerState state;
    return state;
}

bool OwnerRunnable(const Entry& e) {
    Component* owner = e.owner.get();
    return owner && owner->gameObject() && owner->gameObject()->activeInHierarchy();
}

// Runs one step and records what it waits for next.
void Step(Entry& e) {
    ++S().depth;
    bool more = e.work.MoveNext();
    --S().depth;
    if (!more) {
        e.stopped = true;
        return;
    }
    e.wait = e.work.Current();
    e.yieldFrame = Time::frameCount() + (S().inEndOfFrame ? 1 : 0);
    if (e.wait.kind == YieldInstruction::Kind::Seconds) e.resumeAt = Time::time() + e.wait.seconds;
    if (e.wait.kind == YieldInstruction::Kind::SecondsRealtime) e.resumeAt = Time::unscaledTime() + e.wait.seconds;
}

bool Ready(const Entry& e) {
    int frame = Time::frameCount();
    switch (e.wait.kind) {
        case YieldInstruction::Kind::NextFrame: return frame > e.yieldFrame;
        // The frame test makes even a wait of zero seconds last until a later frame. A wait of 2
        // begun at time 5 ends at the first later tick with time 7 or more.
        case YieldInstruction::Kind::Seconds: return frame > e.yieldFrame && Time::time() >= e.resumeAt;
        case YieldInstruction::Kind::SecondsRealtime: return frame > e.yieldFrame && Time::unscaledTime() >= e.resumeAt;
        // No frame test here: a finished or null operation lets the coroutine go on at the next
        // Tick that reaches it, possibly in the same frame.
        case YieldInstruction::Kind::Async: return !e.wait.operation || e.wait.operation->isDone();
        case YieldInstruction::Kind::EndOfFrame: return false;
    }
    return false;
}

void Sweep() {
    // Erasing while a step is on the stack could destroy the very coroutine that is running.
    if (S().depth > 0) return;
    auto& v = S().entries;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& e) { return e->stopped; }), v.end());
}

template <class Pred>
void ResumeWhere(Pred ready) {
    auto& v = S().entries;
    // Counted once: coroutines started during this walk are appended, have had their first step
    // already, and wait for a later walk.
    size_t count = v.size();
    for (size_t i = 0; i < count && i < v.size(); ++i) {
        Entry& e = *v[i];
        if (e.stopped) continue;
        if (!OwnerRunnable(e)) {
            e.stopped = true;
            continue;
        }
        if (ready(e)) Step(e);
    }
    Sweep();
}

}  // namespace

CoroutineHandle CoroutineScheduler::Start(Component* owner, Coroutine work) {
    if (!owner || !work.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = S().nextId++;
    entry->owner = owner;
    entry->work = std::move(work);
    Entry& e = *entry;
    S().entries.push_back(std::move(entry));
    // Listed before its first step, so a StopAllCoroutines made inside that step reaches this
    // entry too.
    Step(e);
    return CoroutineHandle{e.id};
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    for (auto& e : S().entries)
        if (e->id == handle.id) e->stopped = true;
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (auto& e : S().entries)
        if (e->owner.get() == owner || !e->owner) e->stopped = true;
}

void CoroutineScheduler::Tick() {
    ResumeWhere(Ready);
}

void CoroutineScheduler::EndOfFrame() {
    S().inEndOfFrame = true;
    int frame = Time::frameCount();
    ResumeWhere(
        [frame](const Entry& e) { return e.wait.kind == YieldInstruction::Kind::EndOfFrame && e.yieldFrame <= frame; });
    S().inEndOfFrame = false;
}

void CoroutineScheduler::Clear() {
    // Entries are destroyed outside of any step.
    S().entries.clear();
    // Ids start over, so a handle kept across Clear can match a new coroutine.
    S().nextId = 1;
}

size_t CoroutineScheduler::RunningCount() {
    size_t n = 0;
    for (auto& e : S().entries)
        if (!e->stopped) ++n;
    return n;
}

}  // namespace engine
