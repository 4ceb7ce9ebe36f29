// The number label of a new value: drawing it on the CPU (its text and outline), as a merge to a
// value no ball had before needs it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Math.h"
#include "game/Config.h"

namespace {

void BM_NumberLabel(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? "8" : state.range(0) == 1 ? "1024" : "512k";
    for (auto _ : state) benchmark::DoNotOptimize(Config::RasterizeLabel(text, engine::Color::black()));
    state.SetLabel(text);
}
BENCHMARK(BM_NumberLabel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
