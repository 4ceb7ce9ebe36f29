#include "engine/core/Log.h"

#include <cstdio>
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
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[I] ";
        case LogLevel::Warning: return "[W] ";
        case LogLevel::Error: return "[E] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (level == LogLevel::Error) ++s.errors;
    if (s.console && level >= s.consoleLevel) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
    if (s.file.is_open()) {
        s.file << Prefix(level) << line << '\n';
        s.file.flush();
    }
    s.recent.emplace_back(level, std::string(line));
    if (s.recent.size() > RecentCapacity) s.recent.pop_front();
    if (s.listeners.empty()) return;
    auto listeners = s.listeners;  // a listener may remove itself
    for (auto& [id, listener] : listeners) listener(level, line);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) Write(LogLevel::Warning, "log: cannot open " + path.string());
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

std::size_t Log::ErrorCount() { return State().errors; }

void Log::ClearRecent() {
    State().recent.clear();
    State().errors = 0;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

}  // namespace engine
