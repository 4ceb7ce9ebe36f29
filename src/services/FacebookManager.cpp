/*
 * Forwards events to the event-logging service once it is up, and brings that service up through
 * one path shared by creation and resume.
 */
#include "services/FacebookManager.h"

#include "sdk/eventlog/AppEvents.h"

void FacebookManager::LogEvent(const std::string& name) {
    if (sdk::AppEvents::IsInitialized()) sdk::AppEvents::LogAppEvent(name);
}

void FacebookManager::LogEvent(const std::string& name, const std::string& parameterName, const engine::Json& value) {
    if (sdk::AppEvents::IsInitialized()) sdk::AppEvents::LogAppEvent(name, engine::Json{{parameterName, value}});
}

void FacebookManager::Awake() {
    ActivateOrInit();
}

void FacebookManager::OnApplicationPause(bool paused) {
    if (!paused) ActivateOrInit();
}

void FacebookManager::ActivateOrInit() {
    // A service not yet up at a resume gets another Init instead of an activation.
    if (sdk::AppEvents::IsInitialized()) sdk::AppEvents::ActivateApp();
    else sdk::AppEvents::Init();
}
