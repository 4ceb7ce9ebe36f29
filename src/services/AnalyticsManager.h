#pragma once
// Sends each game event to both services: the analytics service once it has started, and the
// event-logging service through FacebookManager.
#include <cstdint>
#include <string>

class AnalyticsManager {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameterName, int value);
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameterName, double value);
};
