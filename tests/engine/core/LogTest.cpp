// The log: the console shows only lines at its level and above; the file keeps every line with its
// time, and each run (each SetFile) opens a block of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "tests/engine/EngineFixture.h"

using engine::Log;
using engine::LogLevel;

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogTest : public EngineTest {
protected:
    void TearDown() override {
        Log::SetFile({});
        Log::SetConsoleLevel(LogLevel::Info);
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(LogTest, TheConsoleShowsItsLevelAndAboveTheFileEverythingTimedInOneBlockPerRun) {
    const auto file = dataDir / "log.txt";
    Log::SetConsoleLevel(LogLevel::Warning);
    for (const char* run : {"first", "second"}) {
        Log::SetFile(file, std::string("game ") + run);
        testing::internal::CaptureStderr();
        Log::Info(std::string("TouchCt:0 ") + run);
        Log::Warning("a warning");
        Log::Error("窗口类没有注册:MainWindow");
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console, "[W] a warning\n[E] 窗口类没有注册:MainWindow\n");
    }
    Log::SetFile({});

    const std::regex timed(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[[IWE]\] .+$)");
    const std::regex heading(R"(^=== \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} game (first|second)$)");
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_TRUE(std::regex_match(lines[0], heading)) << lines[0];
    EXPECT_EQ(lines[4], "");  // the blank line between runs
    EXPECT_TRUE(std::regex_match(lines[5], heading)) << lines[5];
    for (size_t i : {1, 2, 3, 6, 7, 8}) EXPECT_TRUE(std::regex_match(lines[i], timed)) << lines[i];
    // The texts themselves are kept as written.
    EXPECT_NE(lines[1].find(" [I] TouchCt:0 first"), std::string::npos);
    EXPECT_NE(lines[8].find(" [E] 窗口类没有注册:MainWindow"), std::string::npos);
}

// A run killed in the middle of a line leaves it without its end; the next run's block still starts
// on a line of its own, after the blank line.
TEST_F(LogTest, TheNextRunEndsALineAnEarlierRunLeftCut) {
    const auto file = dataDir / "log.txt";
    std::filesystem::create_directories(dataDir);
    std::ofstream(file, std::ios::binary) << "=== 2026-01-01 00:00:00.000 game first\n2026-01-01 00:00:00.001 [I] cut";
    Log::SetFile(file, "game second");
    Log::Info("next");
    Log::SetFile({});

    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "2026-01-01 00:00:00.001 [I] cut");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].rfind("=== ", 0), 0u) << lines[3];
    EXPECT_NE(lines[4].find(" [I] next"), std::string::npos) << lines[4];
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LogTest, AFileThatCannotBeOpenedIsReportedAndLinesStillReachTheConsole) {
    std::filesystem::create_directories(dataDir / "a-folder");
    Log::SetFile(dataDir / "a-folder");
    EXPECT_TRUE(Log::Contains("log: cannot open"));
    testing::internal::CaptureStderr();
    Log::Error("still here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[E] still here\n");
}
