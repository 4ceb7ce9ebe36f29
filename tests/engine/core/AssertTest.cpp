// A broken invariant is logged with its message and place, and goes to the assert handler (which
// aborts in the sanitizer build when none is set); a kept one costs nothing but the check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PairTracker.h"
#include "tests/engine/EngineFixture.h"

namespace {

std::vector<std::string> failures;

void Record(const char* condition, std::string_view message, const char*, int) {
    failures.push_back(std::string(condition) + " | " + std::string(message));
}

class AssertTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        failures.clear();
        engine::SetAssertHandler(&Record);
    }
    void TearDown() override {
        engine::SetAssertHandler(nullptr);
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(AssertTest, AFailedAssertIsLoggedAndHandedOnOnce) {
    int checks = 0;
    auto count = [&checks](bool result) {
        ++checks;
        return result;
    };
    DM_ASSERT(count(true), "never reported");
    EXPECT_TRUE(failures.empty());
    DM_ASSERT(count(false), "the queue must not be empty");
    EXPECT_EQ(checks, 2) << "the condition runs once per assert";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "count(false) | the queue must not be empty");
    EXPECT_TRUE(engine::Log::Contains("assert failed: the queue must not be empty (count(false) at "));
    EXPECT_TRUE(engine::Log::Contains("AssertTest.cpp:"));
}

TEST_F(AssertTest, ThePairTrackerRefusesAPairOfOneCollider) {
    auto* object = engine::GameObject::Create("probe");
    engine::physics::PairTracker<engine::GameObject> pairs;
    pairs.BeginStep();
    pairs.Touch(object, object, false, 0);
    EXPECT_EQ(failures.size(), 1u);
}
