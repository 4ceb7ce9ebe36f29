#pragma once
// The back end when advertising is off: every ad is "ready", an interstitial counts as shown and a
// rewarded video as failed, at once, so no reward is ever granted without an ad.
#include "services/AdSdkBase.h"

class EditorAdManager : public AdSdkBase {
public:
    void Init() override;
    bool IsRewardedVideoAvailable(const std::string& placement) override { return true; }
    bool IsInterstitialReady(const std::string& placement) override { return true; }
    void ShowInterstitial(const std::string& placement, AdAction onSuccess, AdAction onFail, AdAction onClose) override;
    void ShowRewardedVideo(const std::string& placement, AdAction success, AdAction error, AdAction close) override;
};
