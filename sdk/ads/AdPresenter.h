#pragma once
// What puts an advertisement in front of the player. Headless it only waits; in a window it shows a
// full-screen card with a countdown and a close button, and the banner strip.
#include <functional>
#include <string>

#include "sdk/ads/AdSettings.h"

namespace sdk {

enum class AdFormat { RewardedVideo, Interstitial };

struct AdShowRequest {
    AdFormat format = AdFormat::RewardedVideo;
    std::string placement;
    float duration = 0;  // seconds the ad runs before it may be closed as watched
    // How the ad ends when nobody is watching; a presenter a person uses reports what they did.
    AdOutcome outcome = AdOutcome::Completed;
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // Puts the ad on screen and calls `finished` exactly once, on the main thread, when it is gone.
    virtual void Present(const AdShowRequest& request, std::function<void(AdOutcome)> finished) = 0;
    virtual void SetBannerVisible(bool visible) {}
};

// Shows nothing: each ad ends with the requested outcome after its duration.
class HeadlessAdPresenter : public AdPresenter {
public:
    void Present(const AdShowRequest& request, std::function<void(AdOutcome)> finished) override;
};

}  // namespace sdk
