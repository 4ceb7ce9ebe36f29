/*
 * Owns the engine systems and drives each frame in a fixed order: input, the physics steps that
 * elapsed time owes, Update, coroutines, LateUpdate, rendering, end-of-frame work and pending
 * destroys. One list owns the systems in the order they were added, which decides teardown; a
 * second, sorted by order(), decides who is called first.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/DebugStats.h"
#include "engine/core/FrameWorker.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct EngineState {
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems;
    std::vector<EngineSystem*> ordered;
    // Time not yet used up by fixed steps, carried from frame to frame.
    float accumulator = 0;
    bool inFrame = false;
};

EngineState& E() {
    static EngineState state;
    return state;
}

template <class Fn>
void EachSystem(Fn fn) {
    // A system may create another while running; walk a copy.
    auto systems = E().ordered;
    for (EngineSystem* s : systems) fn(*s);
}

}  // namespace

EngineSystem* Engine::Find(std::type_index type) {
    for (auto& [t, s] : E().systems)
        if (t == type) return s.get();
    return nullptr;
}

void Engine::Add(std::type_index type, std::unique_ptr<EngineSystem> system) {
    E().ordered.push_back(system.get());
    // Stable, so systems of equal order run in the order they were added.
    std::stable_sort(E().ordered.begin(), E().ordered.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
    E().systems.emplace_back(type, std::move(system));
}

bool Engine::inFrame() {
    return E().inFrame;
}

void Engine::Frame(float unscaledDelta) {
    EngineState& e = E();
    e.inFrame = true;
    Time::BeginFrame(unscaledDelta);
    {
        DM_PROFILE_ZONE("input");
        EachSystem([](EngineSystem& s) { s.PollInput(); });
    }

    const float fixed = Time::fixedDeltaTime();
    // With an empty accumulator, a step of 0.02 and a delta of 0.05 below the cap, two steps run
    // and 0.01 stays for the next frame.
    e.accumulator += Time::deltaTime();
    // Never owe more steps than the frame cap allows, or a slow frame snowballs.
    e.accumulator = std::min(e.accumulator, Time::maximumDeltaTime() * std::max(1.0f, Time::timeScale()));
    // The tolerance lets a step run when rounding leaves the sum a hair short: for 0.02 the
    // threshold is 0.019998. That can leave a tiny negative rest, which is zeroed after the loop.
    // The step length must be above zero, or the loop never ends.
    while (e.accumulator >= fixed * 0.9999f) {
        e.accumulator -= fixed;
        Time::BeginFixedStep();
        // Repeated for each step, so components made in one step can start before the next
        // FixedUpdate.
        World::RunStarts();
        {
            DM_PROFILE_ZONE("FixedUpdate");
            World::RunFixedUpdate();
        }
        {
            DM_PROFILE_ZONE("physics");
            EachSystem([fixed](EngineSystem& s) { s.FixedStep(fixed); });
        }
        Time::EndFixedStep();
    }
    if (e.accumulator < 0) e.accumulator = 0;

    // Needed again: a short frame may run no fixed step, and the last step may have added
    // components.
    World::RunStarts();
    {
        DM_PROFILE_ZONE("Update");
        World::RunUpdate();
    }
    {
        DM_PROFILE_ZONE("tweens, coroutines");
        EachSystem([](EngineSystem& s) { s.AfterUpdate(); });
        CoroutineScheduler::Tick();
    }
    {
        DM_PROFILE_ZONE("LateUpdate");
        World::RunLateUpdate();
    }
    {
        DM_PROFILE_ZONE("render");
        EachSystem([](EngineSystem& s) { s.Render(); });
    }
    CoroutineScheduler::EndOfFrame();
    EachSystem([](EngineSystem& s) { s.EndOfFrame(); });
    // Closed before the destroys, so anything timed during them counts towards the next frame.
    debug::EndFrame();
    World::RunDestroys();
    e.inFrame = false;
}

void Engine::RunFrames(int count, float delta) {
    // A quit request takes effect between frames; the current one is finished first.
    for (int i = 0; i < count && !Application::quitRequested(); ++i) Frame(delta);
}

void Engine::RunSeconds(float seconds, float delta) {
    float end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end - 1e-5f && !Application::quitRequested()) Frame(delta);
}

void Engine::Shutdown() {
    FrameWorker::Reset();
    // What the game saved on its way out reaches the disk before the process ends.
    PlayerPrefs::WaitForBackgroundSave();
    // Cleared while the systems still exist, so components can use them on the way out.
    World::Clear();
    CoroutineScheduler::Clear();
    EngineState& e = E();
    // The raw pointers go first, so none dangles while their owners are destroyed below.
    e.ordered.clear();
    // Later systems may depend on earlier ones: drop in reverse.
    while (!e.systems.empty()) e.systems.pop_back();
    // Static state outlives a shutdown, so it is put back for another run in the same process.
    e.accumulator = 0;
    e.inFrame = false;
    Time::Reset();
    Random::InitState(1);
    Application::Reset();
    Screen::Reset();
}

}  // namespace engine
