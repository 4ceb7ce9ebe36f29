/*
 * Drives the ad back ends through a simulated ad SDK whose behaviour comes from ads.json, and
 * checks which callbacks run, in what order and when. The OMManager tests write the settings,
 * start the component, pass callbacks that append a label to one shared list, then advance engine
 * time and compare the list. Others go through AdSdkManager to see which back end is picked for
 * the scene, or read the SDK settings directly. The settings have to be on disk before the SDK
 * starts, and a test that needs different ones shuts the engine down first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/Config.h"
#include "sdk/ads/AdMediation.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/EditorAdManager.h"
#include "services/OMManager.h"
#include "services/SdkManager.h"
#include "tests/game/services/ServicesFixture.h"

using namespace engine;

namespace {

class AdvertisingTest : public ServicesTest {
protected:
    // The data folder's ad settings, then an OMManager started the way start-up starts it.
    OMManager* StartOM(const std::string& adsJson) {
        // The file goes out before Init, so the SDK starts with these settings. The frame run at
        // the end lets that start finish, because callers ask for ads as soon as this returns.
        WriteDataFile("ads.json", adsJson);
        auto* om = GameObject::Create("Ads")->AddComponent<OMManager>();
        om->Init();
        Engine::RunFrames(1);
        return om;
    }

    // Makes a callback that appends its label when it runs. It holds a copy of the label but only
    // a pointer to the fixture, so it must not run after the test object is gone.
    AdAction Record(const std::string& what) {
        return [this, what] { calls.push_back(what); };
    }

    // Labels in the order the callbacks ran. Comparing the whole list catches a missing, repeated
    // or misplaced callback as well as a wrong one. It belongs to the fixture, so Engine::Shutdown
    // does not empty it.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Close follows success and also comes alone after a skipped video, but a failed video reports
// error without any close. Code that waits for close to resume the game has to handle error too.
TEST_F(AdvertisingTest, RewardIsGrantedOnlyWhenTheVideoWasWatched) {
    struct Case {
        const char* outcome;
        Calls expected;
    };
    for (const Case& c :
         {Case{"completed", {"success", "close"}}, Case{"skipped", {"close"}}, Case{"failed", {"error"}}}) {
        SCOPED_TRACE(c.outcome);
        // Each case needs its own ads.json, so the engine of the previous case goes first, and the
        // recorded labels are cleared by hand.
        Engine::Shutdown();
        calls.clear();
        // The raw string stops just after the opening quote of the outcome, and the last piece
        // closes it, giving for example {"duration": 2, "outcome": "skipped"}.
        OMManager* om = StartOM(std::string(R"({"duration": 2, "outcome": ")") + c.outcome + "\"}");
        // A game over stops game time; the ad on screen still runs its course.
        Time::SetTimeScale(0);
        ASSERT_TRUE(om->IsRewardedVideoAvailable(AdsIDs::AdScene_reward_ball));
        om->ShowRewardedVideo(AdsIDs::AdScene_reward_ball, Record("success"), Record("error"), Record("close"));
        EXPECT_TRUE(calls.empty()) << "nothing runs before the SDK reports";
        // Half a second more than the two-second video. With the time scale at 0 the callbacks
        // arrive only if the ad is timed by unscaled time.
        Engine::RunSeconds(2.5f);
        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(Log::Contains("开始播放OM激励视频:reward_ball"));
        EXPECT_TRUE(om->IsRewardedVideoAvailable(AdsIDs::AdScene_reward_ball)) << "ready again afterwards";
    }
}

// With fill off no ad is ever ready. No frame runs between a request and its check, so the failure
// and the close must both have run before the Show call returns.
TEST_F(AdvertisingTest, NothingReadyRunsTheFailureThenTheCloseAtOnce) {
    OMManager* om = StartOM(R"({"fill": false})");

    om->ShowRewardedVideo(AdsIDs::RewardedID, Record("success"), Record("error"), Record("close"));
    EXPECT_EQ(calls, (Calls{"error", "close"}));
    EXPECT_TRUE(Log::Contains("om 激励视频没有准备好"));

    calls.clear();
    // Game code calls through the base, where the callbacks may be left off.
    static_cast<AdSdkBase*>(om)->ShowRewardedVideo(AdsIDs::RewardedID, Record("success"));
    om->ShowInterstitial(AdsIDs::AdScene_inters_50balls, Record("shown"), Record("fail"), Record("close"));
    // The rewarded request before this left no label: its success must not run, and it was given
    // no error or close to call. Only the interstitial's two callbacks remain.
    EXPECT_EQ(calls, (Calls{"fail", "close"}));
    EXPECT_TRUE(Log::Contains("om 插屏没有准备好"));

    Engine::RunSeconds(5);
    EXPECT_EQ(calls, (Calls{"fail", "close"})) << "nothing arrives later";
}

// One set of callbacks is kept per format. The second request overwrites the first one's and then
// fails at once because the screen is taken, so when the first video ends there is nobody left to
// tell: neither its own success nor the second one's runs.
TEST_F(AdvertisingTest, ASecondRequestReplacesTheFirstOnesCallbacks) {
    OMManager* om = StartOM(R"({"duration": 1})");
    om->ShowRewardedVideo(AdsIDs::AdScene_reward_ball, Record("success 1"), Record("error 1"), Record("close 1"));
    // The first video is on screen, so nothing is ready for the second.
    om->ShowRewardedVideo(AdsIDs::AdScene_reward_magnet, Record("success 2"), Record("error 2"), Record("close 2"));
    // Two seconds outlast the one-second video, so a late "success 1" or "close 1" would be in the
    // list by now.
    Engine::RunSeconds(2);
    EXPECT_EQ(calls, (Calls{"error 2", "close 2"}));

    calls.clear();
    // The same rule for interstitials. Even "shown 1" is absent, because the SDK reports a showing
    // on a later frame and the second request has replaced the callbacks by then.
    om->ShowInterstitial(AdsIDs::AdScene_inters_clear, Record("shown 1"), Record("fail 1"), Record("close 1"));
    om->ShowInterstitial(AdsIDs::AdScene_inters_clear, Record("shown 2"), Record("fail 2"), Record("close 2"));
    Engine::RunSeconds(2);
    EXPECT_EQ(calls, (Calls{"fail 2", "close 2"}));
}

TEST_F(AdvertisingTest, InterstitialIsShownThenClosedUnderItsPlacementName) {
    OMManager* om = StartOM(R"({"duration": 1})");
    om->ShowInterstitial(AdsIDs::AdScene_inters_levelup, Record("shown"), Record("fail"), Record("close"));
    // The showing is reported within two frames, well before the one-second ad ends. The further
    // second after that carries it past its end, so close is seen separately from shown.
    Engine::RunFrames(2);
    EXPECT_EQ(calls, (Calls{"shown"}));
    Engine::RunSeconds(1);
    EXPECT_EQ(calls, (Calls{"shown", "close"}));
    // The placement string has a space in "level up" although the constant's name does not. The
    // log and the SDK both get the string, so the space matters.
    EXPECT_TRUE(Log::Contains("开始播放om插屏: inters_level up"));
    EXPECT_TRUE(Log::Contains("AdMediation: showing interstitial 'inters_level up'"));
}

// With ads disabled the caller still gets its close, so a game waiting on it can go on, but
// neither shown nor fail.
TEST_F(AdvertisingTest, DisabledAdsOnlyCloseTheInterstitial) {
    OMManager* om = StartOM("{}");
    om->disableAd = true;
    om->ShowInterstitial(AdsIDs::AdScene_inters_clear, Record("shown"), Record("fail"), Record("close"));
    // Longer than the default three-second ad, so an ad started by mistake would have added its
    // label. The check accepts a close that runs at once or within this time.
    Engine::RunSeconds(4);
    EXPECT_EQ(calls, (Calls{"close"}));
    EXPECT_FALSE(sdk::AdMediation::isShowing());
}

// Showing and hiding before the banner has loaded only record a wish, and the last one counts when
// it loads. A show followed by a hide leaves the banner hidden, and so does never asking.
TEST_F(AdvertisingTest, BannerVisibilityFollowsTheWishWhenABannerLoads) {
    struct Case {
        const char* name;
        bool show, hide, visible;
    };
    for (const Case& c : {Case{"show before load", true, false, true}, Case{"show then hide", true, true, false},
                          Case{"never asked", false, false, false}}) {
        SCOPED_TRACE(c.name);
        Engine::Shutdown();
        OMManager* om = StartOM(R"({"bannerLoadTime": 1, "bannerRefresh": 0})");
        if (c.show) om->ShowBanner(AdsIDs::BannerID, AdBannerPosition::BOTTOM);
        if (c.hide) om->HideBanner(AdsIDs::BannerID);
        EXPECT_FALSE(sdk::AdMediation::isBannerVisible()) << "not loaded yet";
        Engine::RunSeconds(1.5f);
        EXPECT_EQ(sdk::AdMediation::isBannerVisible(), c.visible);
    }

    Engine::Shutdown();
    // Emptied so that the load error looked for below can only come from this last part, where the
    // banner is wanted but the SDK has none to give.
    Log::ClearRecent();
    OMManager* om = StartOM(R"({"fill": false, "bannerLoadTime": 1})");
    om->ShowBanner(AdsIDs::BannerID, AdBannerPosition::TOP);
    Engine::RunSeconds(1.5f);
    EXPECT_FALSE(sdk::AdMediation::isBannerVisible());
    EXPECT_TRUE(Log::Contains("om banner load error:"));
}

TEST_F(AdvertisingTest, AMalformedAppKeyFailsTheStartAndNothingIsEverReady) {
    OMManager* om = StartOM(R"({"appKey": "not-a-key"})");
    Engine::RunFrames(2);
    EXPECT_TRUE(Log::Contains("om sdk init error:"));
    EXPECT_FALSE(om->IsRewardedVideoAvailable(AdsIDs::RewardedID));
    EXPECT_FALSE(om->IsInterstitialReady(AdsIDs::InterstitialID));

    // A second Init only logs.
    Log::ClearRecent();
    om->Init();
    Engine::RunFrames(2);
    EXPECT_TRUE(Log::Contains("OMManager Init..."));
    // A second attempt with the same bad key would log the error again, so its absence shows that
    // the repeated Init did not start the SDK anew.
    EXPECT_FALSE(Log::Contains("om sdk init error:"));
}

// The substitute claims to be ready for both formats, yet a rewarded request ends in error and
// close. An interstitial gets shown and close. All of it happens inside the call, with no frame
// run.
TEST_F(AdvertisingTest, TheSubstituteNeverGrantsAReward) {
    auto* editor = GameObject::Create("Ads")->AddComponent<EditorAdManager>();
    editor->Init();
    EXPECT_TRUE(Log::Contains("EditorAdManager init...."));
    EXPECT_TRUE(editor->IsRewardedVideoAvailable(AdsIDs::RewardedID));
    EXPECT_TRUE(editor->IsInterstitialReady(AdsIDs::InterstitialID));
    editor->ShowRewardedVideo(AdsIDs::RewardedID, Record("success"), Record("error"), Record("close"));
    EXPECT_EQ(calls, (Calls{"error", "close"}));
    calls.clear();
    editor->ShowInterstitial(AdsIDs::InterstitialID, Record("shown"), Record("fail"), Record("close"));
    EXPECT_EQ(calls, (Calls{"shown", "close"}));
}

// The substitute is created first on purpose: OMManager must win by preference, not by its place
// in the scene.
TEST_F(AdvertisingTest, StartUpFindsTheSdkBackEndInTheScene) {
    auto* editor = GameObject::Create("Editor")->AddComponent<EditorAdManager>();
    auto* om = GameObject::Create("OM")->AddComponent<OMManager>();
    SdkManager::Init();
    EXPECT_EQ(AdSdkManager::Instance(), om);
    Engine::RunFrames(2);
    EXPECT_TRUE(om->isInit);
    EXPECT_TRUE(AdSdkManager::Instance()->IsRewardedVideoAvailable(AdsIDs::RewardedID));

    // Once the chosen back end has gone, the next one in the scene takes over.
    DestroyImmediate(om->gameObject());
    // No frame passes after the destruction, so Instance must notice at this very call that its
    // earlier choice is gone and look again.
    EXPECT_EQ(AdSdkManager::Instance(), editor);
}

TEST_F(AdvertisingTest, WithAdvertisingOffTheSubstituteAnswers) {
    auto* scene = GameObject::Create("Scene");
    // Switched off before SdkManager::Init, so the choice of back end is made with the flag
    // already down. It outweighs the OMManager that is also in the scene.
    scene->AddComponent<Config>()->UseAd = false;
    auto* editor = GameObject::Create("Editor")->AddComponent<EditorAdManager>();
    auto* om = GameObject::Create("OM")->AddComponent<OMManager>();
    SdkManager::Init();
    Engine::RunFrames(2);
    AdSdkBase* ads = AdSdkManager::Instance();
    EXPECT_EQ(ads, editor);
    EXPECT_FALSE(om->isInit) << "the SDK is never started";
    EXPECT_FALSE(sdk::AdMediation::isInitialized());

    ads->ShowRewardedVideo(AdsIDs::AdScene_reward_magnet, Record("success"), Record("error"), Record("close"));
    ads->ShowInterstitial(AdsIDs::AdScene_inters_50balls, Record("shown"), Record("fail"), Record("close"));
    EXPECT_EQ(calls, (Calls{"error", "close", "shown", "close"}));
    Engine::RunSeconds(4);
    EXPECT_EQ(calls.size(), 4u) << "nothing arrives later";
}

// Nothing is added to the scene, so the first Instance call has to supply a substitute by itself.
// Later calls must return that same object, not another one.
TEST_F(AdvertisingTest, WithoutABackEndInTheSceneTheSubstituteAnswers) {
    AdSdkBase* ads = AdSdkManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_NE(dynamic_cast<EditorAdManager*>(ads), nullptr);
    EXPECT_TRUE(Log::Contains("AdSdkManager: no ad back end in the scene"));
    EXPECT_EQ(AdSdkManager::Instance(), ads) << "chosen once";
    ads->ShowRewardedVideo(AdsIDs::AdScene_reward_ball, Record("success"), Record("error"), Record("close"));
    EXPECT_EQ(calls, (Calls{"error", "close"}));
}

// Two kinds of damage are handled differently. Text that is not JSON is dropped whole, so the 7
// that stands before the break is not used. In valid JSON each value is judged alone: -2 and
// "maybe" fall back to 3 and Completed while the good fill is kept.
TEST_F(AdvertisingTest, DamagedSettingsAreLoggedAndTheDefaultsApply) {
    WriteDataFile("ads.json", R"({"duration": 7, "fill": )");
    const sdk::AdSettings& settings = sdk::AdMediation::Settings();
    EXPECT_TRUE(Log::Contains("ads.json: not valid JSON, using the defaults"));
    EXPECT_EQ(settings.duration, 3.0f) << "the committed default";
    EXPECT_TRUE(settings.fill);

    Engine::Shutdown();
    WriteDataFile("ads.json", R"({"duration": -2, "outcome": "maybe", "fill": false})");
    EXPECT_EQ(sdk::AdMediation::Settings().duration, 3.0f);
    EXPECT_EQ(sdk::AdMediation::Settings().outcome, sdk::AdOutcome::Completed);
    EXPECT_FALSE(sdk::AdMediation::Settings().fill) << "the good value still counts";
    EXPECT_TRUE(Log::Contains("\"duration\" must be a number of seconds"));
}

// The cases run in order on one settings object. A key works with or without its leading dashes,
// outcome names are case-sensitive, and a number followed by other text is refused.
TEST_F(AdvertisingTest, CommandLineFlagsChangeTheSettings) {
    using Result = sdk::AdSettings::FlagResult;
    struct Case {
        const char* key;
        const char* value;
        Result result;
    };
    sdk::AdSettings settings;
    for (const Case& c :
         {Case{"--ad-fill", "false", Result::Applied}, Case{"--ad-outcome", "skipped", Result::Applied},
          Case{"ad-duration", "0.5", Result::Applied}, Case{"--ad-fill", "maybe", Result::Invalid},
          Case{"--ad-outcome", "Completed", Result::Invalid}, Case{"--ad-duration", "-1", Result::Invalid},
          Case{"--ad-duration", "5s", Result::Invalid}, Case{"--seed", "4", Result::NotAnAdFlag}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        EXPECT_EQ(settings.ApplyCommandLine(c.key, c.value), c.result);
    }
    // The refused values came after the accepted ones, so these checks show that an invalid flag
    // leaves the earlier setting as it was.
    EXPECT_FALSE(settings.fill);
    EXPECT_EQ(settings.outcome, sdk::AdOutcome::Skipped);
    EXPECT_EQ(settings.duration, 0.5f);
}

}  // namespace
