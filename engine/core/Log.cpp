/*
 * Sends each log line to up to four places: stderr, the log file, a bounded queue of recent lines
 * and the registered listeners. Write does all of this in that order on one shared state, and the
 * query methods read only the queue and the error counter. The state has no lock, so calls from
 * several threads must be serialised by the caller.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>

namespace engine {
namespace {

struct LogState {
    LogLevel consoleLevel = LogLevel::Info;
    bool console = true;
    std::ofstream file;
    std::deque<std::pair<LogLevel, std::string>> recent;
    std::size_t errors = 0;
    std::map<int, Log::Listener> listeners;
    int nextListener = 1;
};

LogState& State() {
    // Built on the first call, so a line logged while other statics initialise already finds it
    // ready.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[I] ";
        case LogLevel::Warning: return "[W] ";
        case LogLevel::Error: return "[E] ";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an int.
    return "";
}

// "2026-12-23 15:55:02.123": local time to the millisecond, so lines of one run can be timed.
std::string TimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
    return text;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    // Errors count even when the console is off or its level hides them.
    if (level == LogLevel::Error) ++s.errors;
    if (s.console && level >= s.consoleLevel)
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
    if (s.file.is_open()) {
        s.file << TimeStamp() << ' ' << Prefix(level) << line << '\n';
        // Flushing per line hands each one to the system at once, so a crash of the program does
        // not lose it.
        s.file.flush();
    }
    s.recent.emplace_back(level, std::string(line));
    if (s.recent.size() > RecentCapacity) s.recent.pop_front();
    if (s.listeners.empty()) return;
    // A listener removed during this loop still receives the current line, as the copy holds it.
    auto listeners = s.listeners;  // a listener may remove itself
    for (auto& [id, listener] : listeners) listener(level, line);
}

void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

void Log::SetFile(const std::filesystem::path& path, std::string_view heading) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Must run before the open below, which creates a missing file. On failure file_size returns
    // the largest value, which passes the test above zero, so ec has to be checked as well.
    const bool earlierRuns = std::filesystem::file_size(path, ec) > 0 && !ec;
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) {
        // The file is closed here, so this warning reaches the other outputs without recursing
        // into the file branch.
        Write(LogLevel::Warning, "log: cannot open " + path.string());
        return;
    }
    if (earlierRuns) s.file << '\n';
    s.file << "=== " << TimeStamp() << ' ' << heading << '\n';
    s.file.flush();
}

std::vector<std::string> Log::Recent() {
    std::vector<std::string> out;
    for (auto& [level, text] : State().recent) out.push_back(Prefix(level) + text);
    return out;
}

std::vector<std::string> Log::RecentText(LogLevel atLeast) {
    std::vector<std::string> out;
    for (auto& [level, text] : State().recent)
        if (level >= atLeast) out.push_back(text);
    return out;
}

bool Log::Contains(std::string_view fragment) {
    for (auto& entry : State().recent)
        if (entry.second.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::ErrorCount() {
    return State().errors;
}

void Log::ClearRecent() {
    State().recent.clear();
    // The error count restarts together with the kept lines.
    State().errors = 0;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    // Ids start at 1 and are not reused after a removal.
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    State().listeners.erase(id);
}

}  // namespace engine
