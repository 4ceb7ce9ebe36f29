/*
 * Simulates remote configuration in two steps. FetchAsync loads the server settings and, after
 * their delay, Finish records the outcome and stores the values as fetched. Keys and GetValue read
 * only the active map, which changes when Activate is called. All of it shares one
 * RemoteConfigState held by the engine.
 */
#include "sdk/cloud/RemoteConfig.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/JsonLines.h"
#include "sdk/MainThread.h"
#include "sdk/cloud/CloudSettings.h"

namespace sdk {
namespace {

constexpr double kThrottleSeconds = 3600;

struct RemoteConfigState : engine::EngineSystem {
    ConfigInfo info;
    std::optional<std::map<std::string, std::string>> fetched;  // not yet activated
    std::map<std::string, std::string> active;
    std::optional<float> lastSuccessTime;  // unscaled time
};

RemoteConfigState& State() {
    return engine::Engine::System<RemoteConfigState>();
}

FetchTaskStatus Finish(const CloudSettings& server) {
    auto& s = State();
    switch (server.fetchResult) {
        case FetchResult::Success:
            s.info.lastFetchStatus = LastFetchStatus::Success;
            // Replaces an earlier fetch that was never activated; the active values stay
            // untouched.
            s.fetched = server.values;
            s.lastSuccessTime = engine::Time::unscaledTime();
            return FetchTaskStatus::Completed;
        case FetchResult::Error:
            s.info.lastFetchStatus = LastFetchStatus::Failure;
            s.info.lastFetchFailureReason = FetchFailureReason::Error;
            return FetchTaskStatus::Faulted;
        case FetchResult::Throttled:
            s.info.lastFetchStatus = LastFetchStatus::Failure;
            s.info.lastFetchFailureReason = FetchFailureReason::Throttled;
            s.info.throttledEndTime = UtcTimestamp(kThrottleSeconds);
            return FetchTaskStatus::Faulted;
        case FetchResult::Cancelled:
            s.info.lastFetchStatus = LastFetchStatus::Failure;
            s.info.lastFetchFailureReason = FetchFailureReason::Invalid;
            return FetchTaskStatus::Canceled;
    }
    // Reached only if fetchResult holds none of the listed values.
    return FetchTaskStatus::Faulted;
}

}  // namespace

void RemoteConfig::FetchAsync(float cacheExpirationSeconds, std::function<void(FetchTaskStatus)> done) {
    auto& s = State();
    // Only successes count, so a failed fetch can be retried at once. With an expiry of 3600 and a
    // success at 100 s, a call at 3000 s is fresh; an expiry of 0 always fetches.
    const bool fresh = s.lastSuccessTime && engine::Time::unscaledTime() - *s.lastSuccessTime < cacheExpirationSeconds;
    if (fresh) {
        MainThread::Post(0, [done = std::move(done)] {
            if (done) done(FetchTaskStatus::Completed);
        });
        return;
    }
    s.info.lastFetchStatus = LastFetchStatus::Pending;
    // Loaded at the call, not after the delay, so later edits to the files do not alter a running
    // fetch.
    CloudSettings server = CloudSettings::Load();
    const float delay = server.fetchDelay;
    MainThread::Post(delay, [server = std::move(server), done = std::move(done)] {
        FetchTaskStatus status = Finish(server);
        if (done) done(status);
    });
}

ConfigInfo RemoteConfig::Info() {
    return State().info;
}

bool RemoteConfig::Activate() {
    auto& s = State();
    if (!s.fetched) return false;
    // Replaces the whole map: keys missing from the new values disappear.
    s.active = std::move(*s.fetched);
    // A moved-from map still leaves the optional engaged; without the reset a second call would
    // report new values again.
    s.fetched.reset();
    return true;
}

std::vector<std::string> RemoteConfig::Keys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : State().active) keys.push_back(key);
    return keys;
}

std::optional<std::string> RemoteConfig::GetValue(const std::string& key) {
    auto& active = State().active;
    auto it = active.find(key);
    if (it == active.end()) return std::nullopt;
    return it->second;
}

}  // namespace sdk
