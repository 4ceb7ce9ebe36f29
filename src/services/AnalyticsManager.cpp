/*
 * Fans each event out to two services that start independently, so an event may reach one, both or
 * neither. Nothing is queued here: an event sent before a service is ready is lost to that
 * service. The overloads with a value all meet in Send.
 */
#include "services/AnalyticsManager.h"

#include "engine/core/Json.h"
#include "sdk/cloud/Analytics.h"
#include "services/FacebookManager.h"
#include "services/FireBaseManager.h"

namespace {

void Send(const std::string& name, const std::string& parameterName, const engine::Json& value) {
    if (FireBaseManager::CanUse()) sdk::Analytics::LogEvent(name, engine::Json{{parameterName, value}});
    FacebookManager::LogEvent(name, parameterName, value);
}

}  // namespace

void AnalyticsManager::LogEvent(const std::string& name) {
    if (FireBaseManager::CanUse()) sdk::Analytics::LogEvent(name);
    FacebookManager::LogEvent(name);
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    Send(name, parameterName, value);
}

// Without this overload an int argument would be ambiguous, as it converts equally well to int64_t
// and to double.
void AnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName, int value) {
    Send(name, parameterName, value);
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
    Send(name, parameterName, value);
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName, double value) {
    Send(name, parameterName, value);
}
