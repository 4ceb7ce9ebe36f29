/*
 * Checks what FireBaseManager answers for remote values before, after and without a successful
 * fetch. Each test writes remote_config.json, which sets the simulated server's delay, result and
 * values, then starts the service and advances the engine. A lookup passes its own default, and
 * the type of that default selects how the stored text is read. Log lines tell how the fetch
 * ended, so tests that repeat a start clear the log in between.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/AdsIDs.h"
#include "services/FireBaseManager.h"
#include "tests/game/services/ServicesFixture.h"

using namespace engine;

namespace {

class RemoteConfigTest : public ServicesTest {
protected:
    // The data folder's override of the server, then the service started as start-up starts it.
    void StartWith(const std::string& remoteJson) {
        WriteDataFile("remote_config.json", remoteJson);
        FireBaseManager::Init();
    }
};

// After two frames the service is usable but the one-second fetch is still out, so each lookup
// returns the caller's default. Once it lands, the fetched value comes first, then the content
// default, then the caller's: 30 for the overridden key, 50 rather than 7 for the level-up key,
// and 7 for a key that neither source knows.
TEST_F(RemoteConfigTest, LookupsGiveTheirDefaultsUntilTheFetchLands) {
    StartWith(R"({"fetchDelay": 1, "values": {"Ball50AdProbability": "30"}})");
    Engine::RunFrames(2);
    EXPECT_TRUE(FireBaseManager::CanUse());
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::PlayerLevelUpProbability, 50), 50);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::CancelClearProbability, 0), 0);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::Ball50Probability, 100), 100);

    Engine::RunSeconds(1.2f);
    EXPECT_TRUE(Log::Contains("Fetch completed successfully!"));
    EXPECT_TRUE(Log::Contains("Remote data loaded and ready."));
    EXPECT_TRUE(Log::Contains("Ball50AdProbability  30"));
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::Ball50Probability, 100), 30) << "the override";
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::PlayerLevelUpProbability, 7), 50) << "content default";
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("NotReported", 7), 7);
}

TEST_F(RemoteConfigTest, TypedLookupsFallBackWhenTheTextDoesNotRead) {
    StartWith(R"({"fetchDelay": 0, "values": {"int": "42", "spaced": " -7 ", "plus": "+5", "big": 9000000000,
        "quarter": 0.25, "nan": "nan", "yes": "TRUE", "no": "false", "word": "abc", "empty": "", "text": "hi",
        "list": [1, 2]}})");
    Engine::RunFrames(3);
    // Stops the test here if the fetch has not landed, since every lookup would then return its
    // default and the fallback cases below would pass for the wrong reason.
    ASSERT_TRUE(Log::Contains("Remote data loaded and ready."));

    struct IntCase {
        const char* key;
        int expected;
    };
    // Surrounding spaces and a plus sign are accepted. 9000000000 does not fit an int and 0.25 is
    // not whole, so both give the default instead of a cut-off number.
    for (const IntCase& c : {IntCase{"int", 42}, IntCase{"spaced", -7}, IntCase{"plus", 5}, IntCase{"big", -1},
                             IntCase{"quarter", -1}, IntCase{"word", -1}, IntCase{"empty", -1}, IntCase{"list", -1}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(c.key, -1), c.expected);
    }
    EXPECT_TRUE(Log::Contains("remote value of word is not a whole number"));
    // The same stored value reads in full once the default is an int64_t, so the failure above
    // belongs to the int lookup and not to the value.
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("big", int64_t{-1}), 9000000000);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("quarter", -1.0f), 0.25f);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("int", -1.0f), 42.0f);
    // Refused although common number parsers accept the word, so no NaN reaches the caller's
    // arithmetic.
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("nan", -1.0f), -1.0f);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("yes", false), true);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("no", true), false);
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("int", true), true) << "42 is not True or False";
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("text", "dflt"), "hi");
    // A value that is not a string is kept as compact JSON text, so the blank after the comma in
    // the file is gone.
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("list", "dflt"), "[1,2]");
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara("missing", "dflt"), "dflt");
}

TEST_F(RemoteConfigTest, AFailedFetchIsLoggedAndEveryLookupKeepsItsDefault) {
    struct Case {
        const char* result;
        const char* outcomeLine;
        const char* reasonLine;
    };
    // A cancelled fetch logs no reason, hence the null entry and the check for it in the loop.
    for (const Case& c : {Case{"error", "Fetch encountered an error.", "Fetch failed for unknown reason"},
                          Case{"throttled", "Fetch encountered an error.", "Fetch throttled until 20"},
                          Case{"cancelled", "Fetch canceled.", nullptr}}) {
        SCOPED_TRACE(c.result);
        Engine::Shutdown();
        // Two cases expect the same outcome line, so one left over from the previous case would
        // hide a missing one.
        Log::ClearRecent();
        StartWith(std::string(R"({"fetchDelay": 0, "fetchResult": ")") + c.result + "\"}");
        Engine::RunSeconds(1);
        EXPECT_TRUE(FireBaseManager::CanUse());
        EXPECT_TRUE(Log::Contains(c.outcomeLine));
        if (c.reasonLine) {
            EXPECT_TRUE(Log::Contains(c.reasonLine));
        }
        EXPECT_FALSE(Log::Contains("Remote data loaded and ready."));
        // The committed value for this key is 100, so getting 3 shows that after a failed fetch
        // not even the content defaults are used.
        EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::Ball50Probability, 3), 3);
    }
}

TEST_F(RemoteConfigTest, MissingDependenciesLeaveTheServiceOffForTheRun) {
    StartWith(R"({"dependenciesAvailable": false})");
    Engine::RunSeconds(2);
    EXPECT_FALSE(FireBaseManager::CanUse());
    EXPECT_TRUE(Log::Contains("Could not resolve all analytics service dependencies: UnavailableMissing"));
    // No line mentions a fetch at all: without its dependencies the service never gets as far as
    // asking the server.
    EXPECT_FALSE(Log::Contains("Fetch"));
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::Ball50Probability, 100), 100);
}

TEST_F(RemoteConfigTest, ADamagedOverrideIsLoggedAndTheCommittedValuesApply) {
    StartWith(R"({"values": {"Ball50AdProbability": 30,)");
    Engine::RunSeconds(2);
    EXPECT_TRUE(Log::Contains("remote_config.json: not valid JSON, using the defaults"));
    // The 30 stands before the break in the text but is not picked up. A default of 1 tells the
    // committed 100 apart from a plain fallback, so the fetch itself still succeeds.
    EXPECT_EQ(FireBaseManager::GetRemoteConfigPara(AdsIDs::Ball50Probability, 1), 100);
}

}  // namespace
