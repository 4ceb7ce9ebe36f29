#pragma once
// Plain text log lines with a level, written to stderr and to a log file, the last lines kept in memory.
// The console shows the lines a person needs (its level); the file keeps every line, each with the
// local time, and every run of the program opens a block of its own.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // Lines below this level are kept and written to the file but not echoed to stderr.
    static void SetConsoleLevel(LogLevel level);
    // Off: nothing reaches stderr (fuzzing, where every input is damaged on purpose).
    static void SetConsoleEnabled(bool enabled);
    // Also append every line to this file (the data folder's "log.txt" in the game), after a blank
    // line and `heading`, which open the run's block; an empty path stops it.
    static void SetFile(const std::filesystem::path& path, std::string_view heading = "");

    // The most recent lines as written ("[E] text"), oldest first; at most `RecentCapacity`.
    static constexpr std::size_t RecentCapacity = 200;
    static std::vector<std::string> Recent();
    // The text of every kept line of a level or above, without prefix: what tests look for.
    static std::vector<std::string> RecentText(LogLevel atLeast = LogLevel::Info);
    static bool Contains(std::string_view fragment);
    static std::size_t ErrorCount();
    static void ClearRecent();

    // Called for every line; returns an id for RemoveListener.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
