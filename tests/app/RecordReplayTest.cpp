/*
 * Records games through the child-process helpers, replays the files and compares the state hash
 * the game prints. One test records a scripted game and a bot's game, then alters one recording;
 * the other aborts a running game and replays the file it leaves. The order of runs matters,
 * because the runs that record share a data folder and each starts from what the earlier ones
 * saved.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/app/GameProcess.h"

using namespace app_test;

namespace {

// Besides two drops, the second with another finger, this holds a focus change and a key press, so
// a recording has to carry those kinds of input too.
const char* kScript =
    "{\"at\":1.0,\"do\":\"down\",\"x\":540,\"y\":900}\n"
    "{\"at\":1.1,\"do\":\"move\",\"x\":700,\"y\":900}\n"
    "{\"at\":1.2,\"do\":\"up\",\"x\":700,\"y\":900}\n"
    "{\"at\":1.5,\"do\":\"focus\",\"value\":false}\n"
    "{\"at\":1.6,\"do\":\"focus\",\"value\":true}\n"
    "{\"at\":2.0,\"do\":\"down\",\"x\":540,\"y\":900,\"finger\":3}\n"
    "{\"at\":2.1,\"do\":\"move\",\"x\":300,\"y\":900,\"finger\":3}\n"
    "{\"at\":2.2,\"do\":\"up\",\"x\":300,\"y\":900,\"finger\":3}\n"
    "{\"at\":2.4,\"do\":\"key\",\"key\":\"Escape\"}\n"
    "{\"at\":4,\"do\":\"quit\"}\n";

// Gives an empty string when no hash was printed. Two missing hashes would compare equal, so
// callers also check for the 16 digits.
std::string HashOf(const std::string& out) {
    std::smatch m;
    static const std::regex line("replay: [0-9]+ frames, state hash ([0-9a-f]{16})");
    return std::regex_search(out, m, line) ? m[1].str() : "";
}

std::vector<std::string> Headless(const std::filesystem::path& data, std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--data-dir", data.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace

// A scripted game and a bot's game, each played from a saved game of an earlier run, replay to the
// hash they ended with; a recording changed by one pixel does not.
TEST(RecordReplayTest, RecordedGamesReplayToTheirHashAndAnAlteredOneDoesNot) {
    const auto dir = FreshFolder();
    std::ofstream(dir / "script.jsonl") << kScript;
    const auto data = dir / "data";
    // Not recorded: this run only leaves a saved game in the data folder for the recorded ones to
    // start from.
    ASSERT_EQ(RunGame(dir, Headless(data, {"--seed", "2", "--script", (dir / "script.jsonl").string()})).exitCode, 0);

    struct Case {
        const char* name;
        std::vector<std::string> input;
    };
    const Case cases[] = {{"script", {"--script", (dir / "script.jsonl").string()}}, {"bot", {"--autoplay", "12"}}};
    for (const Case& c : cases) {
        const auto file = dir / ("recorded-" + std::string(c.name) + ".jsonl");
        auto args = Headless(data, {"--seed", "9", "--record", file.string()});
        args.insert(args.end(), c.input.begin(), c.input.end());
        ASSERT_EQ(RunGame(dir, args).exitCode, 0) << c.name;
        EXPECT_NE(ReadText(file).find("\"prefs.json\""), std::string::npos) << c.name << ": the start files are kept";

        // The recording is the only argument, so the seed, the input and the start files must all
        // come out of it.
        Result replay = RunGame(dir, {"--replay", file.string()});
        EXPECT_EQ(replay.exitCode, 0) << c.name << replay.err;
        EXPECT_NE(replay.out.find("(as recorded)"), std::string::npos) << c.name << replay.out;
        EXPECT_EQ(HashOf(replay.out).size(), 16u) << c.name;
    }

    std::string altered = ReadText(dir / "recorded-script.jsonl");
    const size_t x = altered.find("\"x\":700");
    ASSERT_NE(x, std::string::npos);
    altered.replace(x, 9, "\"x\":701");
    std::ofstream(dir / "altered.jsonl", std::ios::binary) << altered;
    Result replay = RunGame(dir, {"--replay", (dir / "altered.jsonl").string()});
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_NE(replay.out.find("the replay differs"), std::string::npos) << replay.out;
}

// A fatal signal leaves a capsule in the data folder and says where; the capsule replays, the same
// way every time.
TEST(RecordReplayTest, ACrashLeavesACapsuleThatReplays) {
    const auto dir = FreshFolder();
    const auto data = dir / "data";
    // The drop count is far beyond what the loop below waits for, so the game should still be
    // playing when the signal comes.
    GameProcess game(dir, Headless(data, {"--seed", "5", "--autoplay", "100000"}));
    ASSERT_GT(game.pid(), 0);
    // Let it play some drops first.
    for (int i = 0; i < 600 && ReadText(dir / "stdout").find("round lost") == std::string::npos &&
                    ReadText(dir / "stdout").find("autoplay: 50 drops") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached once a marker shows up in the output, or after 600 polls of 100 ms, about a minute,
    // without one.
    kill(game.pid(), SIGABRT);
    // Waiting comes before any reading: only after the child has ended are its stderr, its log and
    // the capsule complete.
    Result crashed = game.Wait();
    EXPECT_EQ(crashed.exitCode, 128 + SIGABRT);

    std::smatch m;
    // The match keeps iterators into crashed.err, so `crashed` must stay unchanged while `m` is
    // used.
    ASSERT_TRUE(std::regex_search(crashed.err, m, std::regex("What led to it is in (\\S+\\.jsonl)"))) << crashed.err;
    const std::filesystem::path capsule = m[1].str();
    EXPECT_EQ(capsule.parent_path(), data / "crash");
    EXPECT_NE(ReadText(data / "log.txt").find(capsule.string()), std::string::npos);

    // Both replays write to the same output files. That works because each RunGame reads them into
    // its Result before the next one starts.
    Result first = RunGame(dir, {"--replay", capsule.string()});
    Result second = RunGame(dir, {"--replay", capsule.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(HashOf(first.out).size(), 16u) << first.out;
    EXPECT_EQ(HashOf(first.out), HashOf(second.out));
}
