#pragma once
// What the game-frame benchmarks share: each iteration starts the scene afresh, copies its solid
// bodies into a bare physics world, and times a number of game frames of one fixed step, then as
// many steps of the bare world; the totals over every iteration give the figures each reports.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrameWorker.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "shared/PlayScene.h"

namespace bench {

// A fresh process whose data folder holds what `saveField()` saves, then `start()`; false, with the
// benchmark skipped, when the scene did not start.
template <class SaveField, class Start>
bool StartFresh(benchmark::State& state, const std::filesystem::path& dataDir, SaveField saveField, Start start) {
    std::filesystem::remove_all(dataDir);
    play::FreshProcess(dataDir);
    saveField();
    if (start()) return true;
    state.SkipWithError("the scene did not start");
    return false;
}

// Hands every enabled solid collider of the active objects, with its shape as it stands now, to
// `copy(object, collider, shape)`, which says whether the bare world has a copy for it; false, with
// the benchmark skipped, for the first that has none.
template <class ColliderT, class Copy>
bool CopySolidColliders(benchmark::State& state, Copy copy) {
    std::string missing;
    engine::World::ForEachObject([&](engine::GameObject& object) {
        if (!object.activeInHierarchy() || !missing.empty()) return;
        for (ColliderT* c : object.GetComponents<ColliderT>()) {
            typename ColliderT::ShapeDesc d;
            if (!c->enabled() || c->isTrigger() || !c->Describe(object.transform()->lossyScale(), d)) continue;
            if (!copy(object, *c, d)) missing = "no bare copy for the collider of " + object.name;
        }
    });
    if (missing.empty()) return true;
    state.SkipWithError(missing.c_str());
    return false;
}

class FramesAgainstBare {
public:
    FramesAgainstBare(float dt, int frames) : dt_(dt), frames_(frames) {}

    // Times the game's frames, calls `afterGame` (to read the field as they left it), then times
    // `stepBare(dt)` as often; the iteration's time is one game frame.
    template <class AfterGame, class StepBare>
    void Time(benchmark::State& state, AfterGame afterGame, StepBare stepBare) {
        auto start = std::chrono::steady_clock::now();
        double cpu = ProcessCpuSeconds();
        for (int i = 0; i < frames_; ++i) engine::Engine::Frame(dt_);
        // The last frame's work handed off counts too.
        engine::FrameWorker::Finish();
        const double game = Seconds(start);
        gameCpuTotal_ += ProcessCpuSeconds() - cpu;
        afterGame();
        start = std::chrono::steady_clock::now();
        cpu = ProcessCpuSeconds();
        for (int i = 0; i < frames_; ++i) stepBare(dt_);
        bareTotal_ += Seconds(start);
        bareCpuTotal_ += ProcessCpuSeconds() - cpu;
        gameTotal_ += game;
        state.SetIterationTime(game / frames_);
    }

    // frame_ms, bare_step_ms and their ratio over every iteration, the ratio of the CPU they took,
    // with the field's ball count as the timed frames found it and left it.
    void Report(benchmark::State& state, size_t ballsAtStart, size_t ballsAtEnd) const {
        const double total = double(state.iterations()) * frames_;
        state.counters["frame_ms"] = gameTotal_ / total * 1e3;
        state.counters["bare_step_ms"] = bareTotal_ / total * 1e3;
        state.counters["ratio"] = gameTotal_ / bareTotal_;
        state.counters["cpu_ratio"] = gameCpuTotal_ / bareCpuTotal_;
        state.counters["balls"] = double(ballsAtStart);
        state.counters["balls_after"] = double(ballsAtEnd);
    }

private:
    static double Seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    static double ProcessCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    float dt_;
    int frames_;
    double gameTotal_ = 0, bareTotal_ = 0, gameCpuTotal_ = 0, bareCpuTotal_ = 0;
};

}  // namespace bench
