#pragma once
// The game's link to the event-logging service: starts it when created and reports each return of
// the application from a pause. Events before the service has started are dropped.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Json.h"

class FacebookManager : public engine::Component {
public:
    static void LogEvent(const std::string& name);
    // `value` is the parameter's value as it is (a number or a string).
    static void LogEvent(const std::string& name, const std::string& parameterName, const engine::Json& value);

    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    static void ActivateOrInit();
};
