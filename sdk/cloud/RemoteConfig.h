#pragma once
// Remote configuration: a fetch brings the server's values, Activate makes them the ones read.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

enum class FetchTaskStatus { Completed, Faulted, Canceled };
enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::string throttledEndTime;  // UTC, when the last fetch was throttled
};

class RemoteConfig {
public:
    // Fetches unless the values of a successful fetch are younger than `cacheExpirationSeconds`;
    // `done` runs in a later frame.
    static void FetchAsync(float cacheExpirationSeconds, std::function<void(FetchTaskStatus)> done);
    static ConfigInfo Info();
    // Makes the fetched values the active ones; false when there was nothing new.
    static bool Activate();
    static std::vector<std::string> Keys();
    static std::optional<std::string> GetValue(const std::string& key);
};

}  // namespace sdk
