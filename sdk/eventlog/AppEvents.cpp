/*
 * Appends application events to a log, but only after Init has set the flag in the engine-held
 * state. ActivateApp and LogAppEvent both check it first.
 */
#include "sdk/eventlog/AppEvents.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/JsonLines.h"

namespace sdk {
namespace {

struct AppEventsState : engine::EngineSystem {
    bool initialized = false;
};

AppEventsState& State() {
    return engine::Engine::System<AppEventsState>();
}

void Append(const engine::Json& line) {
    AppendJsonLine(engine::Application::persistentDataPath() / "events.jsonl", line);
}

}  // namespace

void AppEvents::Init() {
    State().initialized = true;
}

bool AppEvents::IsInitialized() {
    return State().initialized;
}

void AppEvents::ActivateApp() {
    // Nothing is queued: a call made before Init is lost, not written later. The logger's void
    // result is returned only to leave early.
    if (!IsInitialized()) return engine::Log::Warning("AppEvents: ActivateApp before Init; dropped");
    Append({{"time", UtcTimestamp()}, {"activateApp", true}});
}

void AppEvents::LogAppEvent(std::string_view name, const engine::Json& parameters) {
    if (!IsInitialized()) return engine::Log::Warning("AppEvents: event before Init; dropped");
    Append({{"time", UtcTimestamp()}, {"event", name}, {"params", parameters}});
}

}  // namespace sdk
