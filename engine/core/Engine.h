#pragma once
// The frame loop and the systems that plug into it (physics, input, tweens, audio, rendering).
//
// One frame, in order: input poll -> fixed steps (each: every FixedUpdate, one physics step, contact
// and trigger callbacks) -> Update -> tweens and coroutines -> LateUpdate -> render -> end-of-frame
// waits -> deferred destroys.
#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}
    virtual void FixedStep(float dt) {}  // after every FixedUpdate of the step
    virtual void AfterUpdate() {}        // with tweens and coroutines, before LateUpdate
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
};

class Engine {
public:
    // Runs one frame of `unscaledDelta` seconds of real time.
    static void Frame(float unscaledDelta);
    // Runs `count` frames of 1/60 s each: tests and bots.
    static void RunFrames(int count, float delta = 1.0f / 60.0f);
    // Runs frames of 1/60 s until `seconds` of unscaled time have passed.
    static void RunSeconds(float seconds, float delta = 1.0f / 60.0f);
    static bool inFrame();

    // The system of type T, created (and plugged in) on first use; lives until Shutdown.
    template <class T>
    static T& System() {
        if (auto* existing = Find(typeid(T))) return static_cast<T&>(*existing);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        Add(typeid(T), std::move(owned));
        return ref;
    }
    template <class T>
    static T* FindSystem() {
        return static_cast<T*>(Find(typeid(T)));
    }

    // Destroys every object, drops every system and resets time, randomness and the application
    // state: the end of a run, and a fresh start for each test.
    static void Shutdown();

private:
    static EngineSystem* Find(std::type_index type);
    static void Add(std::type_index type, std::unique_ptr<EngineSystem> system);
};

}  // namespace engine
