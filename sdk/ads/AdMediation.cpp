/*
 * Simulates an ad service on one engine-held state and the MainThread queue. Init checks the key
 * and, in a later frame, marks the service initialised and starts the banner loads. A show request
 * goes through Show to the presenter, and Finish turns the reported outcome into events. Posted
 * calls look the state up again when they run, so they see the settings and subscriber of that
 * moment.
 */
#include "sdk/ads/AdMediation.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/MainThread.h"

namespace sdk {
namespace {

constexpr int kInvalidKey = 501;
constexpr int kNoFill = 509;
constexpr int kPlayFailed = 510;

struct MediationState : engine::EngineSystem {
    std::optional<AdSettings> settings;
    std::unique_ptr<AdPresenter> presenter = std::make_unique<HeadlessAdPresenter>();
    AdEvents events;
    // Set as soon as Init is called, while initialized waits for the posted answer; this blocks a
    // second Init in between.
    bool initStarted = false;
    bool initialized = false;
    // Shared by both formats: an interstitial on screen also makes rewarded videos not ready.
    bool showing = false;
    bool bannerLoaded = false;
    bool bannerVisible = false;
};

MediationState& State() {
    return engine::Engine::System<MediationState>();
}

// The vendor's keys are 32 letters and digits.
bool LooksLikeAppKey(const std::string& key) {
    // The unsigned char parameter matters: isalnum is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Handlers are copied first: one may subscribe anew while it runs.
template <class Handler, class... Args>
void Emit(Handler AdEvents::*member, const Args&... args) {
    auto handler = State().events.*member;
    if (handler) handler(args...);
}

void EmitShowFailed(AdFormat format, const AdError& error) {
    Emit(format == AdFormat::RewardedVideo ? &AdEvents::rewardedVideoShowFailed : &AdEvents::interstitialShowFailed,
         error);
}

const char* Describe(AdFormat format) {
    return format == AdFormat::RewardedVideo ? "rewarded video" : "interstitial";
}

// Reads fill on each call, so a changed setting counts at once. Banner loading plays no part here.
bool AdReady() {
    return State().initialized && AdMediation::Settings().fill && !State().showing;
}

// Posts itself again after each attempt, failed or not. With a load time of 1 and a refresh of 30,
// attempts come about 1, 31 and 61 seconds after initialisation; a refresh of 0 ends the chain
// after the first. A failed attempt leaves bannerLoaded as it was.
void LoadBannerAfter(float seconds) {
    MainThread::Post(seconds, [] {
        const AdSettings& settings = AdMediation::Settings();
        if (settings.fill) {
            State().bannerLoaded = true;
            Emit(&AdEvents::bannerLoaded);
        } else {
            Emit(&AdEvents::bannerLoadFailed, AdError{kNoFill, "no banner to load (no fill)"});
        }
        if (settings.bannerRefresh > 0) LoadBannerAfter(settings.bannerRefresh);
    });
}

void Finish(AdFormat format, const AdInfo& info, AdOutcome outcome) {
    // Cleared before the events go out, so a handler for the closed or failed event can already
    // show the next ad.
    State().showing = false;
    if (outcome == AdOutcome::Failed) return EmitShowFailed(format, {kPlayFailed, "the ad failed to play"});
    if (format == AdFormat::RewardedVideo) {
        // The reward comes before the close, and a skipped video sends only the close.
        if (outcome == AdOutcome::Completed) Emit(&AdEvents::rewardedVideoRewarded, info);
        Emit(&AdEvents::rewardedVideoClosed, info);
    } else {
        Emit(&AdEvents::interstitialClosed, info);
    }
}

void Show(AdFormat format, const std::string& placement) {
    if (!AdReady()) {
        engine::Log::Warning(std::string("AdMediation: no ") + Describe(format) + " ready for '" + placement + "'");
        // Posted so that the caller's handler does not run inside its own Show call. The showing
        // flag is left alone, because another ad may be on screen.
        MainThread::Post(0, [format] { EmitShowFailed(format, {kNoFill, "no ad ready to show"}); });
        return;
    }
    const AdSettings& settings = AdMediation::Settings();
    State().showing = true;
    engine::Log::Info(std::string("AdMediation: showing ") + Describe(format) + " '" + placement + "' (" +
                      ToString(settings.outcome) + ")");
    AdInfo info{placement};
    if (settings.outcome == AdOutcome::Failed) {
        // A failing ad bypasses the presenter, yet showing stays true until Finish runs in a later
        // frame.
        MainThread::Post(0, [format, info] { Finish(format, info, AdOutcome::Failed); });
        return;
    }
    // Queued before Present: with a duration of 0 the headless presenter's answer is due at the
    // same time, and posting order then keeps shown ahead of closed.
    if (format == AdFormat::Interstitial) MainThread::Post(0, [info] { Emit(&AdEvents::interstitialShown, info); });
    State().presenter->Present({format, placement, settings.duration, settings.outcome},
                               [format, info](AdOutcome outcome) { Finish(format, info, outcome); });
}

}  // namespace

AdSettings& AdMediation::Settings() {
    auto& s = State();
    if (!s.settings) s.settings = AdSettings::Load();
    return *s.settings;
}

void AdMediation::SetPresenter(std::unique_ptr<AdPresenter> presenter) {
    // Null is ignored, so the presenter is always set and the calls through it need no check.
    if (presenter) State().presenter = std::move(presenter);
}

void AdMediation::Init(const std::string& appKey, std::shared_ptr<AdInitListener> listener) {
    auto& s = State();
    if (s.initStarted) {
        engine::Log::Warning("AdMediation: already initialised; Init ignored");
        return;
    }
    s.initStarted = true;
    const bool validKey = LooksLikeAppKey(appKey);
    MainThread::Post(0, [validKey, listener = std::move(listener)] {
        if (!validKey) {
            // A later Init with a corrected key may try again.
            State().initStarted = false;
            if (listener) listener->OnInitFailed({kInvalidKey, "the application key is not 32 letters and digits"});
            return;
        }
        // Set before the listener is told, so OnInitSuccess may show an ad straight away.
        State().initialized = true;
        if (listener) listener->OnInitSuccess();
        LoadBannerAfter(Settings().bannerLoadTime);
    });
}

bool AdMediation::isInitialized() {
    return State().initialized;
}

void AdMediation::SetEvents(AdEvents events) {
    // Takes effect even while an ad is running: its closing events go to the new subscriber.
    State().events = std::move(events);
}

bool AdMediation::IsRewardedVideoReady() {
    return AdReady();
}
bool AdMediation::IsInterstitialReady() {
    return AdReady();
}
void AdMediation::ShowRewardedVideo(const std::string& placement) {
    Show(AdFormat::RewardedVideo, placement);
}
void AdMediation::ShowInterstitial(const std::string& placement) {
    Show(AdFormat::Interstitial, placement);
}
bool AdMediation::isShowing() {
    return State().showing;
}

void AdMediation::DisplayBanner(const std::string& placement) {
    auto& s = State();
    // A request made too early is dropped, not remembered; the caller has to ask again once
    // bannerLoaded has fired.
    if (!s.bannerLoaded) {
        engine::Log::Warning("AdMediation: no banner loaded for '" + placement + "'");
        return;
    }
    s.bannerVisible = true;
    s.presenter->SetBannerVisible(true);
}

void AdMediation::HideBanner(const std::string& placement) {
    auto& s = State();
    s.bannerVisible = false;
    s.presenter->SetBannerVisible(false);
}

bool AdMediation::isBannerVisible() {
    return State().bannerVisible;
}

}  // namespace sdk
