/*
 * Keeps the frame clock and the fixed-step clock in one record that the getters read. The loop
 * calls BeginFrame once a frame, and BeginFixedStep and EndFixedStep around each physics step;
 * between those two, deltaTime() and time() answer from the fixed clock.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct TimeState {
    float delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, fixedTime = 0;
    float fixedDelta = 0.02f, maxDelta = 1.0f / 3.0f, scale = 1;
    int frames = 0;
    bool inFixed = false;
};

TimeState& T() {
    static TimeState state;
    return state;
}

const auto processStart = std::chrono::steady_clock::now();

}  // namespace

float Time::deltaTime() {
    return T().inFixed ? T().fixedDelta : T().delta;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDelta;
}
float Time::time() {
    return T().inFixed ? T().fixedTime : T().time;
}
float Time::unscaledTime() {
    return T().unscaledTime;
}
float Time::fixedTime() {
    return T().fixedTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDelta;
}
float Time::maximumDeltaTime() {
    return T().maxDelta;
}
float Time::timeScale() {
    return T().scale;
}
int Time::frameCount() {
    return T().frames;
}
bool Time::inFixedTimeStep() {
    return T().inFixed;
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return Log::Error("Time: fixedDeltaTime must be > 0");
    T().fixedDelta = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return Log::Error("Time: maximumDeltaTime must be > 0");
    T().maxDelta = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) return Log::Error("Time: timeScale must be finite and >= 0");
    T().scale = scale;
}

float Time::realtimeSinceStartup() {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - processStart).count();
}

void Time::BeginFrame(float unscaledDelta) {
    TimeState& t = T();
    // A bad frame time counts as 0 seconds, but the frame is still counted.
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta)) unscaledDelta = 0;
    ++t.frames;
    t.unscaledDelta = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // The cap comes before the scale: a 1 s frame at scale 2 with the default cap adds 1/3 * 2 =
    // 0.667 s here, while unscaledTime gains the full 1 s.
    t.delta = std::min(unscaledDelta, t.maxDelta) * t.scale;
    t.time += t.delta;
}

void Time::BeginFixedStep() {
    T().inFixed = true;
    // Time moves first, so code inside the step sees the time at the step's end.
    T().fixedTime += T().fixedDelta;
}

void Time::EndFixedStep() {
    T().inFixed = false;
}

void Time::Reset() {
    // Cap, step and scale return to their defaults too; processStart lies outside the record, so
    // realtimeSinceStartup runs on.
    T() = TimeState{};
}

}  // namespace engine
