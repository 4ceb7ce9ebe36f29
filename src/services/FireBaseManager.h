#pragma once
// Starts the analytics and remote-configuration service, fetches the remote configuration once per
// run and answers typed lookups of it. Until a fetch has succeeded every lookup gives its default.
#include <cstdint>
#include <string>

#include "sdk/cloud/RemoteConfig.h"

class FireBaseManager {
public:
    // Starts the service once: dependency check, then a fresh fetch. Returns at once.
    static void Init();
    // The service passed its dependency check: analytics events reach it.
    static bool CanUse();

    // The fetched value of `key`, or `defaultValue` when the key was not fetched or its text does not
    // read as the asked type.
    static int GetRemoteConfigPara(const std::string& key, int defaultValue);
    static int64_t GetRemoteConfigPara(const std::string& key, int64_t defaultValue);
    static float GetRemoteConfigPara(const std::string& key, float defaultValue);
    static std::string GetRemoteConfigPara(const std::string& key, const std::string& defaultValue);
    static std::string GetRemoteConfigPara(const std::string& key, const char* defaultValue) {
        return GetRemoteConfigPara(key, std::string(defaultValue));
    }
    static bool GetRemoteConfigPara(const std::string& key, bool defaultValue);

    static void onFetchRemoteConfig(sdk::FetchTaskStatus fetch);
};
