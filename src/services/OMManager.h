#pragma once
// The back end that drives the ad-mediation SDK. Each show request keeps one pending set of callbacks
// of its kind (a newer request replaces it); the SDK's events take and run them once.
#include <chrono>
#include <string>

#include "sdk/ads/AdMediation.h"
#include "services/AdSdkBase.h"

// Hears how the SDK's start went.
class OMInitListner : public sdk::AdInitListener {
public:
    void OnInitSuccess() override {}
    void OnInitFailed(const sdk::AdError& error) override;
};

class OMManager : public AdSdkBase {
public:
    // The application's key for the SDK, a per-build setting (the ad settings' "appKey").
    std::string ANDROID_APP_KEY;

    AdAction onReward;
    AdAction onRewardClose;
    AdAction onRewardError;
    AdAction onInterstitialSuccess;
    AdAction onInterstitialFail;
    AdAction onInterstitialClose;

    std::chrono::system_clock::time_point lastAdTime =
        std::chrono::sys_days{std::chrono::year{2020} / std::chrono::January / 1};
    // The game wants the banner visible; applied whenever a banner finishes loading.
    bool bannerShow = false;

    void Awake() override;

    void Init() override;
    void HideBanner(const std::string& placement) override;
    bool IsRewardedVideoAvailable(const std::string& placement) override;
    void ShowBanner(const std::string& placement, AdBannerPosition position) override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement, AdAction onSuccess, AdAction onFail, AdAction onClose) override;
    void ShowRewardedVideo(const std::string& placement, AdAction success, AdAction error, AdAction close) override;
    double LastAdShowTime() override;

private:
    void SubscribeEvents();
    void OnBannerLoaded();
};
