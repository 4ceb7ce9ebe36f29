#pragma once
// What the game-frame benchmarks share: each iteration times a number of game frames of one fixed
// step, then as many steps of a bare physics world holding the same bodies; the totals over every
// iteration give the figures each of them reports.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"

namespace bench {

class FramesAgainstBare {
public:
    FramesAgainstBare(float dt, int frames) : dt_(dt), frames_(frames) {}

    // Times the game's frames, calls `afterGame` (to read the field as they left it), then times
    // `stepBare(dt)` as often; the iteration's time is one game frame.
    template <class AfterGame, class StepBare>
    void Time(benchmark::State& state, AfterGame afterGame, StepBare stepBare) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames_; ++i) engine::Engine::Frame(dt_);
        const double game = Seconds(start);
        afterGame();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames_; ++i) stepBare(dt_);
        bareTotal_ += Seconds(start);
        gameTotal_ += game;
        state.SetIterationTime(game / frames_);
    }

    // frame_ms, bare_step_ms and their ratio over every iteration.
    void Report(benchmark::State& state) const {
        const double total = double(state.iterations()) * frames_;
        state.counters["frame_ms"] = gameTotal_ / total * 1e3;
        state.counters["bare_step_ms"] = bareTotal_ / total * 1e3;
        state.counters["ratio"] = gameTotal_ / bareTotal_;
    }

private:
    static double Seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    float dt_;
    int frames_;
    double gameTotal_ = 0, bareTotal_ = 0;
};

}  // namespace bench
