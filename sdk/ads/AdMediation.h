#pragma once
// The ad-mediation SDK stand-in: rewarded videos, interstitials and one banner. It loads ads by
// itself once initialised; its answers arrive as events on the main thread in a later frame.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdPresenter.h"
#include "sdk/ads/AdSettings.h"

namespace sdk {

struct AdInfo {
    std::string placement;
};

struct AdError {
    int code = 0;
    std::string message;
};

class AdInitListener {
public:
    virtual ~AdInitListener() = default;
    virtual void OnInitSuccess() = 0;
    virtual void OnInitFailed(const AdError& error) = 0;
};

// One subscriber's handlers; any may be empty.
struct AdEvents {
    std::function<void(const AdInfo&)> rewardedVideoRewarded;
    std::function<void(const AdInfo&)> rewardedVideoClosed;
    std::function<void(const AdError&)> rewardedVideoShowFailed;
    std::function<void(const AdInfo&)> interstitialShown;
    std::function<void(const AdError&)> interstitialShowFailed;
    std::function<void(const AdInfo&)> interstitialClosed;
    std::function<void()> bannerLoaded;
    std::function<void(const AdError&)> bannerLoadFailed;
};

class AdMediation {
public:
    // Loaded from the settings files on first use; the command line may change them before Init.
    static AdSettings& Settings();
    // Headless until a window installs its own.
    static void SetPresenter(std::unique_ptr<AdPresenter> presenter);

    // Starts the SDK with the application's key; the listener hears the result in a later frame.
    static void Init(const std::string& appKey, std::shared_ptr<AdInitListener> listener);
    static bool isInitialized();
    // Replaces the previous subscriber.
    static void SetEvents(AdEvents events);

    // An ad is loaded and none is on screen (the one on screen was the loaded one).
    static bool IsRewardedVideoReady();
    static bool IsInterstitialReady();
    static void ShowRewardedVideo(const std::string& placement);
    static void ShowInterstitial(const std::string& placement);
    static bool isShowing();

    // Shows or hides the loaded banner.
    static void DisplayBanner(const std::string& placement);
    static void HideBanner(const std::string& placement);
    static bool isBannerVisible();
};

}  // namespace sdk
