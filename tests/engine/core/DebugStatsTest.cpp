// The figures of the debug overlay: a frame's phases in the order they ran, and named counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DebugStats.h"
#include "engine/core/Engine.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, AFrameReportsItsPhasesInTheOrderTheyRan) {
#ifdef NDEBUG
    GTEST_SKIP() << "profile zones compile to nothing in release builds";
#endif
    Engine::Frame(0.05f);  // two fixed steps of 0.02 s
    std::vector<std::string> phases;
    for (const auto& [name, ms] : debug::LastFrameTimes()) {
        phases.emplace_back(name);
        EXPECT_GE(ms, 0) << name;
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"input", "FixedUpdate", "physics", "Update", "tweens, coroutines",
                                                "LateUpdate", "render"}));
}

TEST_F(EngineTest, ACountKeepsItsPlaceAndItsLastValue) {
    debug::SetCount("probe a", 1);
    debug::SetCount("probe b", 2);
    debug::SetCount(std::string("probe a").c_str(), 3);  // the same name at another address
    std::vector<std::pair<std::string, int64_t>> probes;
    for (const auto& [name, value] : debug::Counts())
        if (std::string(name).rfind("probe", 0) == 0) probes.emplace_back(name, value);
    EXPECT_EQ(probes, (std::vector<std::pair<std::string, int64_t>>{{"probe a", 3}, {"probe b", 2}}));
}
