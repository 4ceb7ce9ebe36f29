#pragma once
// A transition: a designed animation of a component's children (or of the component itself) as
// keyframes on a timeline. Each item sets or tweens one property of one target at a time:
// position, scale, rotation, alpha, visibility, or plays a sound. Transitions run on unscaled
// time, so the interface animates while the game is paused.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine::gui {

class GComponent;
class GObject;

enum class TransitionAction { XY, Scale, Rotation, Alpha, Visible, Sound };

struct TransitionItem {
    float time = 0;          // seconds from the start of the timeline
    std::string targetName;  // a child's name; empty: the component itself
    TransitionAction action = TransitionAction::XY;
    float duration = 0;  // 0: the value is set at `time`; otherwise a tween to `to`
    Ease ease = Ease::OutQuad;
    // XY, Scale: (x, y); Rotation, Alpha: x; Visible: x != 0.
    Vector2 from, to;
    bool hasFrom = true;  // false: a tween starts from the target's value at its time
    std::string sound;    // Sound: "ui://Package/item" or a resource path
    float volume = 1;
};

class Transition {
public:
    Transition(GComponent* owner, std::string name) : name(std::move(name)), owner_(owner) {}
    ~Transition();

    const std::string name;
    std::vector<TransitionItem> items;
    // Times the timeline plays; -1 repeats until stopped.
    int playTimes = 1;
    float timeScale = 1;
    // Plays on its own when the component reaches the stage.
    bool autoPlay = false;

    // Starts from the beginning (a playing transition restarts). `onComplete` runs once, after the
    // last repetition.
    void Play(std::function<void()> onComplete = {});
    void Play(int times, float delay, std::function<void()> onComplete = {});
    // From the end back to the start.
    void PlayReverse(std::function<void()> onComplete = {});
    // With `setToComplete` every target jumps to its final value; `processCallback` runs onComplete.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return playing_; }
    void SetPaused(bool paused) { paused_ = paused; }
    // The timeline's length: the end of its last item.
    float totalDuration() const;

    // Engine side: advanced by the owning component.
    void Advance(float dt);

private:
    void Start(int times, float delay, bool reverse, std::function<void()> onComplete);
    void ApplyAt(float t);
    GObject* Target(const TransitionItem& item) const;
    void PlaySoundsBetween(float t0, float t1);
    GComponent* owner_;
    bool playing_ = false, paused_ = false, reverse_ = false;
    int timesLeft_ = 0;
    float delay_ = 0, time_ = 0;
    std::function<void()> onComplete_;
    // Start values of tweens without `from`, captured when the tween starts.
    std::vector<std::optional<Vector2>> captured_;
};

}  // namespace engine::gui
