/*
 * Plays a timeline of items on a component and its children. Start records the targets' current
 * values and sets the clock, Advance moves the clock, and Stop ends the run and may call back.
 * ApplyAt works out the values for a given time from the items alone, without the previous step,
 * so the same code serves forward, reverse and jumps to the end. Sounds are events rather than
 * values, so they go by the interval of time just passed.
 */
#include "engine/gui/Transition.h"

#include <algorithm>

#include "engine/gui/GComponent.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/UIPackage.h"

namespace engine::gui {

namespace {
// Single values travel in x with y at 0, so that all properties tween as a Vector2; Write unpacks
// them the same way.
Vector2 Read(GObject& o, TransitionAction a) {
    switch (a) {
        case TransitionAction::XY: return o.xy();
        case TransitionAction::Scale: return {o.scaleX(), o.scaleY()};
        case TransitionAction::Rotation: return {o.rotation(), 0};
        case TransitionAction::Alpha: return {o.alpha(), 0};
        case TransitionAction::Visible: return {o.visible() ? 1.0f : 0.0f, 0};
        case TransitionAction::Sound: break;
    }
    return {};
}

void Write(GObject& o, TransitionAction a, Vector2 v) {
    switch (a) {
        case TransitionAction::XY: o.SetXY(v.x, v.y); break;
        case TransitionAction::Scale: o.SetScale(v.x, v.y); break;
        case TransitionAction::Rotation: o.SetRotation(v.x); break;
        case TransitionAction::Alpha: o.SetAlpha(v.x); break;
        case TransitionAction::Visible: o.SetVisible(v.x != 0); break;
        case TransitionAction::Sound: break;
    }
}
}  // namespace

Transition::~Transition() = default;

float Transition::totalDuration() const {
    float total = 0;
    // Items need not be sorted by time; with no items the length is 0.
    for (const TransitionItem& i : items) total = std::max(total, i.time + i.duration);
    return total;
}

void Transition::Play(std::function<void()> onComplete) {
    Start(playTimes, 0, false, std::move(onComplete));
}

void Transition::Play(int times, float delay, std::function<void()> onComplete) {
    Start(times, delay, false, std::move(onComplete));
}

void Transition::PlayReverse(std::function<void()> onComplete) {
    Start(1, 0, true, std::move(onComplete));
}

GObject* Transition::Target(const TransitionItem& item) const {
    if (item.targetName.empty()) return owner_;
    return owner_->GetChild(item.targetName);
}

void Transition::Start(int times, float delay, bool reverse, std::function<void()> onComplete) {
    // A run in progress first jumps to its end values, and its callback is dropped without being
    // called.
    if (playing_) Stop(true, false);
    playing_ = true;
    paused_ = false;
    reverse_ = reverse;
    // Zero plays once; a negative count is kept and repeats until stopped.
    timesLeft_ = times == 0 ? 1 : times;
    delay_ = std::max(0.0f, delay);
    onComplete_ = std::move(onComplete);
    // Tweens that start from wherever their target is take that value now.
    captured_.assign(items.size(), std::nullopt);
    // captured_ shares its index with items, so the list must not change while the transition
    // plays.
    for (size_t i = 0; i < items.size(); ++i)
        if (GObject* t = Target(items[i]); t && items[i].action != TransitionAction::Sound)
            captured_[i] = Read(*t, items[i].action);
    time_ = reverse_ ? totalDuration() : 0;
    // With a delay nothing is shown yet; Advance applies the first values once the delay has run
    // out.
    if (delay_ <= 0) {
        ApplyAt(time_);
        // The interval leaves out its start, so -1 lets sounds at time 0 play.
        if (!reverse_) PlaySoundsBetween(-1, 0);
    }
}

void Transition::Stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    playing_ = false;
    if (setToComplete) ApplyAt(reverse_ ? 0 : totalDuration());
    // Moved out after playing_ is cleared, so the callback can call Play again without its new
    // callback being wiped.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && callback) callback();
}

void Transition::ApplyAt(float t) {
    // For each target and property the last item that has begun decides the value.
    for (size_t i = 0; i < items.size(); ++i) {
        const TransitionItem& item = items[i];
        if (item.action == TransitionAction::Sound || item.time > t) continue;
        bool later = false;
        // On equal times the item further down the list wins. With items at 0 and 1 on one
        // property, at 1.5 just the second one writes.
        for (size_t j = 0; j < items.size(); ++j)
            if (j != i && items[j].targetName == item.targetName && items[j].action == item.action &&
                items[j].time <= t && (items[j].time > item.time || (items[j].time == item.time && j > i))) {
                later = true;
                break;
            }
        if (later) continue;
        GObject* target = Target(item);
        if (!target) continue;
        Vector2 from = item.from;
        if (!item.hasFrom) {
            // From the end of the item before it on the same property, else where the target was.
            const TransitionItem* before = nullptr;
            // The list may be unsorted, so the search keeps the latest of those that begin
            // strictly earlier.
            for (const TransitionItem& o : items)
                if (&o != &item && o.targetName == item.targetName && o.action == item.action && o.time < item.time &&
                    (!before || o.time > before->time))
                    before = &o;
            from = before ? before->to : captured_[i].value_or(Read(*target, item.action));
        }
        Vector2 value = item.to;
        // Past its end, or with no duration, an item holds `to`. A linear tween from 0 to 10 at
        // time 1 lasting 2 gives 5 at time 2.
        if (item.duration > 0 && t < item.time + item.duration) {
            float k = Evaluate(item.ease, (t - item.time) / item.duration);
            value = from + (item.to - from) * k;
        }
        Write(*target, item.action, value);
    }
}

void Transition::PlaySoundsBetween(float t0, float t1) {
    // Open at t0 and closed at t1, so a sound at 0.5 plays in the step from 0.4 to 0.5 and not
    // again in the next.
    for (const TransitionItem& item : items)
        if (item.action == TransitionAction::Sound && item.time > t0 && item.time <= t1)
            if (auto clip = UIPackage::GetSound(item.sound)) GRoot::inst()->PlayOneShotSound(clip, item.volume);
}

void Transition::Advance(float dt) {
    if (!playing_ || paused_) return;
    // Scales the delay as well as the timeline.
    dt *= timeScale;
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return;
        // Time left over from the delay goes to the timeline: delay 0.1 and dt 0.25 leave 0.15.
        dt = -delay_;
        delay_ = 0;
        ApplyAt(time_);
        if (!reverse_) PlaySoundsBetween(-1, 0);
    }
    const float total = totalDuration();
    if (reverse_) {
        // Running backwards plays no sounds.
        time_ -= dt;
        if (time_ > 0) {
            ApplyAt(time_);
            return;
        }
    } else {
        float before = time_;
        time_ += dt;
        PlaySoundsBetween(before, std::min(time_, total));
        if (time_ < total) {
            ApplyAt(time_);
            return;
        }
    }
    // A negative count is never decremented. With 2 plays, the first end leaves 1 and starts over,
    // the second leaves 0 and stops.
    if (!reverse_ && (timesLeft_ < 0 || --timesLeft_ > 0)) {
        // The step may have jumped past the last items, so the end values are set before going
        // back to the start.
        ApplyAt(total);
        time_ = 0;
        ApplyAt(0);
        PlaySoundsBetween(-1, 0);
        return;
    }
    // Last, because the callback may start this transition again.
    Stop(true, true);
}

}  // namespace engine::gui
