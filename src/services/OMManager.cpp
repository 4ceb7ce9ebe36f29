/*
 * Passes ad requests to the mediation SDK and its events back to the game. A show request stores
 * its callbacks in the member fields before calling the SDK; the handlers set up in
 * SubscribeEvents later take them out through Fire. Awake has to run before Init, because Init
 * hands over the key that Awake reads. Banners take another path: show and hide calls only set
 * bannerShow, which is read when a banner finishes loading.
 */
#include "services/OMManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "services/AdsIDs.h"

namespace {

// Pending callbacks are one-shot: cleared before they run, so a callback may queue the next ad.
void Fire(AdAction& pending) {
    // A moved-from callable need not be empty, so the field is cleared explicitly before the call.
    AdAction action = std::move(pending);
    pending = nullptr;
    if (action) action();
}

}  // namespace

void OMInitListner::OnInitFailed(const sdk::AdError& error) {
    engine::Log::Error("om sdk init error:" + error.message);
}

void OMManager::Awake() {
    ANDROID_APP_KEY = sdk::AdMediation::Settings().appKey;
}

void OMManager::Init() {
    engine::Log::Info("OMManager Init...");
    if (isInit) return;
    sdk::AdMediation::Init(ANDROID_APP_KEY, std::make_shared<OMInitListner>());
    // Records that the start was requested, not that it succeeded: the listener hears the outcome
    // separately.
    isInit = true;
    SubscribeEvents();
}

void OMManager::SubscribeEvents() {
    // The SDK may outlive this component: every handler checks that it is still there.
    engine::Ref<OMManager> self(this);
    // Takes a pointer to the field, not its present callback, so an event runs whatever is pending
    // when it arrives. Each event empties its own field only.
    auto on = [self](AdAction OMManager::*pending) {
        return [self, pending](const auto&) {
            if (self) Fire(self.get()->*pending);
        };
    };
    sdk::AdEvents events;
    events.rewardedVideoShowFailed = on(&OMManager::onRewardError);
    events.rewardedVideoRewarded = on(&OMManager::onReward);
    events.rewardedVideoClosed = on(&OMManager::onRewardClose);
    events.interstitialShown = on(&OMManager::onInterstitialSuccess);
    events.interstitialShowFailed = on(&OMManager::onInterstitialFail);
    events.interstitialClosed = on(&OMManager::onInterstitialClose);
    events.bannerLoaded = [self] {
        if (self) self->OnBannerLoaded();
    };
    events.bannerLoadFailed = [](const sdk::AdError& error) {
        engine::Log::Error("om banner load error:" + error.message);
    };
    sdk::AdMediation::SetEvents(std::move(events));
}

bool OMManager::IsRewardedVideoAvailable(const std::string& placement) {
    // Readiness is asked for rewarded videos as a whole; the placement does not narrow it.
    bool ready = sdk::AdMediation::IsRewardedVideoReady();
    if (!ready) engine::Log::Error("om 激励视频没有准备好");
    return ready;
}

void OMManager::ShowRewardedVideo(const std::string& placement, AdAction success, AdAction error, AdAction close) {
    // Dropped before the readiness check, so a late event of an earlier request finds nothing to
    // run.
    onReward = nullptr;
    onRewardClose = nullptr;
    onRewardError = nullptr;
    if (!IsRewardedVideoAvailable(placement)) {
        if (error) error();
        if (close) close();
        return;
    }
    // Stored before the SDK call, so that an event raised during the call already finds them.
    onReward = std::move(success);
    onRewardClose = std::move(close);
    onRewardError = std::move(error);
    engine::Log::Info("开始播放OM激励视频:" + placement);
    sdk::AdMediation::ShowRewardedVideo(placement);
}

bool OMManager::IsInterstitialReady(const std::string& placement) {
    bool ready = sdk::AdMediation::IsInterstitialReady();
    if (!ready) engine::Log::Error("om 插屏没有准备好");
    return ready;
}

void OMManager::ShowInterstitial(const std::string& placement, AdAction onSuccess, AdAction onFail, AdAction onClose) {
    // With ads disabled only onClose runs, so a caller waiting for the end still continues;
    // pending callbacks stay untouched.
    if (disableAd) {
        if (onClose) onClose();
        return;
    }
    onInterstitialSuccess = nullptr;
    onInterstitialFail = nullptr;
    onInterstitialClose = nullptr;
    if (!IsInterstitialReady(placement)) {
        if (onFail) onFail();
        if (onClose) onClose();
        return;
    }
    onInterstitialSuccess = std::move(onSuccess);
    onInterstitialFail = std::move(onFail);
    onInterstitialClose = std::move(onClose);
    engine::Log::Info("开始播放om插屏: " + placement);
    sdk::AdMediation::ShowInterstitial(placement);
}

void OMManager::ShowBanner(const std::string& placement, AdBannerPosition position) {
    if (disableAd) return;
    bannerShow = true;
    engine::Log::Info("OMmanager call ShowBanner " + placement);
}

void OMManager::HideBanner(const std::string& placement) {
    bannerShow = false;
    engine::Log::Info("OMmanager call HideBanner " + placement);
}

void OMManager::OnBannerLoaded() {
    // Decided at load time: ShowBanner followed by HideBanner before the load ends leaves the flag
    // false, and the banner is hidden.
    if (bannerShow) sdk::AdMediation::DisplayBanner(AdsIDs::BannerID);
    else sdk::AdMediation::HideBanner(AdsIDs::BannerID);
}

double OMManager::LastAdShowTime() {
    return std::chrono::duration<double>(std::chrono::system_clock::now() - lastAdTime).count();
}
