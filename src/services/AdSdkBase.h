#pragma once
// The one advertising back end the game talks to (found through AdSdkManager::Instance). A back end
// that overrides nothing has no ads: nothing is ready and no callback ever runs.
#include <functional>
#include <string>

#include "engine/core/Component.h"

enum class AdBannerPosition { BOTTOM = 0, TOP = 1 };

// A show request's callbacks; any may be empty.
using AdAction = std::function<void()>;

class AdSdkBase : public engine::Component {
public:
    bool isInit = false;
    // Set in the scene: no banner, and interstitials are skipped.
    bool disableAd = false;

    virtual void Init() {}
    virtual void HideBanner(const std::string& placement) {}
    virtual bool IsRewardedVideoAvailable(const std::string& placement) { return false; }
    virtual void LoadBanner(const std::string& placement, AdBannerPosition position) {}
    virtual void ShowBanner(const std::string& placement, AdBannerPosition position) {}
    virtual void LoadInterstitial(const std::string& placement, AdAction onFail) {}
    virtual bool IsInterstitialReady(const std::string& placement) { return false; }
    virtual void ShowInterstitial(const std::string& placement, AdAction onSuccess = {}, AdAction onFail = {},
                                  AdAction onClose = {}) {}
    virtual void ShowRewardedVideo(const std::string& placement, AdAction success = {}, AdAction error = {},
                                   AdAction close = {}) {}
    // Seconds since the last advertisement.
    virtual double LastAdShowTime() { return 999999999; }

    void LoadFields(engine::Fields& fields) override;
};
