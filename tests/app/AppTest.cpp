/*
 * Runs the whole game headless as a child process and judges it from outside, by its exit code,
 * its stderr and the JSON dump it writes. Each test has a fresh folder with the game's data below
 * it, so a second run on the same data folder picks up what the first one saved. The exit codes
 * told apart are 2 for refused arguments, 1 for a failed screenshot and 0 for a normal end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Json.h"
#include "tests/app/GameProcess.h"

using namespace app_test;

namespace {

// Two drops in the middle, then quit.
const char* kTwoDrops =
    "{\"at\":1.0,\"do\":\"down\",\"x\":540,\"y\":900}\n"
    "{\"at\":1.1,\"do\":\"move\",\"x\":700,\"y\":900}\n"
    "{\"at\":1.2,\"do\":\"up\",\"x\":700,\"y\":900}\n"
    "{\"at\":2.0,\"do\":\"down\",\"x\":540,\"y\":900}\n"
    "{\"at\":2.1,\"do\":\"move\",\"x\":300,\"y\":900}\n"
    "{\"at\":2.2,\"do\":\"up\",\"x\":300,\"y\":900}\n"
    "{\"at\":4,\"do\":\"quit\"}\n";

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

// Flags and files that are not what they claim stop the game before it starts, with a message.
TEST(AppTest, BadFlagsAndUnplayableScriptsAreRefusedWithAReason) {
    const auto dir = FreshFolder();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--dpi", "inf"}, "--dpi takes a number above 0"},
        {{"--dpi", "nan"}, "--dpi takes a number above 0"},
        {{"--screen", "100000x100000"}, "--screen takes WIDTHxHEIGHT up to 8192"},
        {{"--ad-fil", "true"}, "unknown flag --ad-fil"},
        {{"--seed"}, "--seed needs a value"},
        {{"--replay", "x.jsonl", "--autoplay", "3"}, "--replay plays its own input"},
        {{"--replay", (dir / "none.jsonl").string()}, "is not a file"},
        {{"--script", dir.string()}, "is a folder, not a script file"},
        {{"--script", "/dev/zero"}, "is longer than 64 MiB"},
    };
    for (const Case& c : cases) {
        // The tested flags follow a set that is valid by itself, so a refusal can only come from
        // them. The limit of one frame lets a wrongly accepted case end soon with another exit
        // code.
        std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result run = RunGame(dir, args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[0] << ": " << run.err;
    }
}

// Log lines with bytes that are not UTF-8 (here from a script line) still give a dump that parses.
TEST(AppTest, TheDumpSurvivesLogLinesThatAreNotUtf8) {
    const auto dir = FreshFolder();
    // 0xff and 0xfe occur nowhere in UTF-8, and 0xc3 opens a two-byte sequence that the closing
    // quote cuts short, so both kinds of bad input are covered.
    Write(dir / "bad.jsonl", std::string("{\"at\":0,\"do\":\"\xff\xfe\xc3\"}\n{\"at\":0.5,\"do\":\"quit\"}\n"));
    Result run = RunGame(dir, {"--headless", "--data-dir", (dir / "data").string(), "--script",
                               (dir / "bad.jsonl").string(), "--dump", (dir / "dump.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto dump = engine::ParseJson(ReadText(dir / "dump.json"));
    // Must be an ASSERT: the next line dereferences the parsed value.
    ASSERT_TRUE(dump);
    EXPECT_NE((*dump)["log"].dump().find("\xef\xbf\xbd"), std::string::npos) << "U+FFFD in place of the bad bytes";
}

// What was played is saved before the exit's screenshot, which may fail.
TEST(AppTest, AFailedScreenshotLosesNoPlay) {
    const auto dir = FreshFolder();
    Write(dir / "drops.jsonl", kTwoDrops);
    // A plain file stands where the screenshot's folder would be. No path can be created below it,
    // whatever rights the test runs with, so the screenshot is sure to fail.
    Write(dir / "file", "");
    Result run = RunGame(dir, {"--headless", "--seed", "4", "--data-dir", (dir / "data").string(), "--script",
                               (dir / "drops.jsonl").string(), "--screenshot", (dir / "file" / "shot.png").string()});
    EXPECT_EQ(run.exitCode, 1);
    // The next start finds the dropped balls.
    Result next = RunGame(dir, {"--headless", "--data-dir", (dir / "data").string(), "--frames", "3", "--dump",
                                (dir / "dump.json").string()});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    auto dump = engine::ParseJson(ReadText(dir / "dump.json"));
    ASSERT_TRUE(dump);
    // The script lets go at x 700 and at x 300, so the balls fall apart from each other and the
    // saved field holds one entry for each.
    EXPECT_EQ((*dump)["field"].size(), 2u);
}
