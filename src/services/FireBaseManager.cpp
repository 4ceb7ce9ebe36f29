/*
 * Starts the cloud service, fetches the remote configuration and answers typed lookups from a
 * cached copy. Init checks dependencies asynchronously; its callback marks the service usable and
 * requests a fetch, and onFetchRemoteConfig then copies each value into the cache as text. The
 * numeric and bool lookups parse that text on each call, and the caller's default stands in when
 * the key is absent or the text does not fit. Lookups can therefore come before the first fetch
 * has ended and simply get defaults.
 */
#include "services/FireBaseManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/cloud/CloudApp.h"

namespace {

// What this run knows; a new run (Engine::Shutdown) starts empty.
struct FireBaseState : engine::EngineSystem {
    bool isInit = false;
    std::map<std::string, std::string> remoteCfgCache;
};

FireBaseState& State() {
    return engine::Engine::System<FireBaseState>();
}

std::string_view Trim(std::string_view text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    // from_chars takes neither leading spaces nor a plus sign, so both go first: " +42 " becomes
    // 42.
    if (text.starts_with('+')) text.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used and the number must fit. For int, "3.5" stops at the dot and
    // "3000000000" is out of range, so both give nothing.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    // from_chars reads "inf" and "nan" as valid floating-point numbers, so they are turned away
    // here.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string lower(Trim(text));
    // Case is ignored, so "True" and "TRUE" both pass, but "1" and "yes" are not taken for a bool.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

const std::string* Cached(const std::string& key) {
    auto& cache = State().remoteCfgCache;
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
}

template <class T, class Parse>
T Lookup(const std::string& key, T defaultValue, const char* typeName, Parse parse) {
    const std::string* text = Cached(key);
    if (!text) return defaultValue;
    // The test is on the optional, not on its content, so a parsed 0 or false still wins over the
    // default.
    if (auto value = parse(*text)) return *value;
    engine::Log::Warning("FireBaseManager: remote value of " + key + " is not " + typeName + " (\"" + *text +
                         "\"); using the default");
    return defaultValue;
}

}  // namespace

void FireBaseManager::Init() {
    if (State().isInit) return;
    // The answer comes by callback, so CanUse may still be false when Init returns. A failed check
    // leaves it false, and a later Init tries again.
    sdk::CloudApp::CheckAndFixDependenciesAsync([](sdk::DependencyStatus status) {
        if (status != sdk::DependencyStatus::Available) {
            engine::Log::Error(std::string("Could not resolve all analytics service dependencies: ") +
                               sdk::ToString(status));
            return;
        }
        State().isInit = true;
        // A cache expiry of zero: every run fetches fresh values.
        sdk::RemoteConfig::FetchAsync(0, &FireBaseManager::onFetchRemoteConfig);
    });
}

bool FireBaseManager::CanUse() {
    return State().isInit;
}

void FireBaseManager::onFetchRemoteConfig(sdk::FetchTaskStatus fetch) {
    if (fetch == sdk::FetchTaskStatus::Canceled) engine::Log::Info("Fetch canceled.");
    else if (fetch == sdk::FetchTaskStatus::Faulted) engine::Log::Info("Fetch encountered an error.");
    else if (fetch == sdk::FetchTaskStatus::Completed) engine::Log::Info("Fetch completed successfully!");

    // The status passed in only chooses a log line; this record decides whether values are taken.
    const sdk::ConfigInfo info = sdk::RemoteConfig::Info();
    switch (info.lastFetchStatus) {
        case sdk::LastFetchStatus::Pending: engine::Log::Info("Latest Fetch call still pending."); break;
        case sdk::LastFetchStatus::Success:
            engine::Log::Info("Remote data loaded and ready.");
            sdk::RemoteConfig::Activate();
            for (const std::string& key : sdk::RemoteConfig::Keys()) {
                std::string value = sdk::RemoteConfig::GetValue(key).value_or("");
                engine::Log::Error(key + "  " + value);
                // The cache is not cleared first, so a key missing from this fetch keeps its
                // earlier text.
                State().remoteCfgCache[key] = std::move(value);
            }
            break;
        case sdk::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled)
                engine::Log::Info("Fetch throttled until " + info.throttledEndTime);
            else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error)
                engine::Log::Info("Fetch failed for unknown reason");
            break;
        case sdk::LastFetchStatus::NoFetchYet: break;
    }
}

int FireBaseManager::GetRemoteConfigPara(const std::string& key, int defaultValue) {
    return Lookup(key, defaultValue, "a whole number", ParseNumber<int>);
}

int64_t FireBaseManager::GetRemoteConfigPara(const std::string& key, int64_t defaultValue) {
    return Lookup(key, defaultValue, "a whole number", ParseNumber<int64_t>);
}

float FireBaseManager::GetRemoteConfigPara(const std::string& key, float defaultValue) {
    return Lookup(key, defaultValue, "a number", ParseNumber<float>);
}

std::string FireBaseManager::GetRemoteConfigPara(const std::string& key, const std::string& defaultValue) {
    // Any cached text is valid as a string, so this overload needs neither Lookup nor its warning.
    const std::string* text = Cached(key);
    return text ? *text : defaultValue;
}

bool FireBaseManager::GetRemoteConfigPara(const std::string& key, bool defaultValue) {
    return Lookup(key, defaultValue, "True or False", ParseBool);
}
