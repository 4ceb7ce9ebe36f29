/*
 * Appends each event to the log file the moment it is logged, stamped with the UTC time, without
 * any initialisation.
 */
#include "sdk/cloud/Analytics.h"

#include "engine/core/Application.h"
#include "sdk/JsonLines.h"

namespace sdk {

void Analytics::LogEvent(std::string_view name, const engine::Json& parameters) {
    engine::Json line = {{"time", UtcTimestamp()}, {"event", name}, {"params", parameters}};
    AppendJsonLine(engine::Application::persistentDataPath() / "analytics.jsonl", line);
}

}  // namespace sdk
