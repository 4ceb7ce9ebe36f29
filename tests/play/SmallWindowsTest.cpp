// The settings, rating and splash windows over the real play scene, headless, through clicks on
// the stage: what they switch, save and open.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "data/GameData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/Stage.h"
#include "sdk/store/StorePage.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/windows/CommentWindow.h"
#include "ui/windows/SettingWindow.h"

using engine::Engine;
using engine::Log;
using engine::PlayerPrefs;

namespace {

// Starts the real game for each fixture test, works its windows by click path and reads the
// outcome back from GameData, PlayerPrefs, the silent audio backend's records and the store page's
// last address. The store page is static state that outlives a test, so SetUp clears it before the
// game starts. The input helpers run a few frames after acting, so the checks that follow see the
// windows' reaction. The last test stands apart: it checks the address filter with no game
// running.
class SmallWindowsTest : public PlayTest {
protected:
    // Some tests click in MainWindow as their first step, so the game gets half a second of frames
    // here.
    void SetUp() override {
        PlayTest::SetUp();
        sdk::StorePage::Reset();
        StartGame();
        Run(0.5f);
    }
    // ASSERT leaves only this helper: after a path that cannot be clicked the test is marked
    // failed but goes on with its next line.
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    static BaseWindow* Window(const char* name) { return UIManager::Singleton()->GetWindow(name); }
    // Reads the page of the button's "toggle" controller, which is what the player sees, not the
    // stored setting. SettingWindow must exist before the call.
    static std::string Toggle(const char* button) {
        auto* window = dynamic_cast<SettingWindow*>(Window("SettingWindow"));
        engine::gui::GObject* child = window->uis->bg->root->GetChild(button);
        return child->asCom()->GetController("toggle")->selectedPage();
    }
    static engine::SilentAudioBackend& silent() { return *Engine::System<engine::AudioSystem>().silentBackend(); }
    // Looks at the records sounding now, whereas StartedSince counts starts, finished ones
    // included.
    static bool Playing(const std::string& label) {
        for (const engine::PlayRecord* record : silent().Playing())
            if (record->settings.label == label) return true;
        return false;
    }
    // The backdrop around the settings panel takes a tap.
    static void TapOutsideThePanel() {
        // The point is in the root's units and the stage gets the global one, so it is converted
        // first.
        const engine::Vector2 corner = engine::gui::GRoot::inst()->RootToGlobal({60, 60});
        engine::gui::Stage::inst().HandleTouch(0, 0, corner);
        engine::gui::Stage::inst().HandleTouch(0, 3, corner);
        Engine::RunFrames(2);
    }
    // Voices started since `from` records ago.
    static size_t StartedSince(size_t from) { return silent().records().size() - from; }
    static void OpenComment() {
        UIManager::Singleton()->OpenWindow("CommentWindow", UILayer::HUD1, true, 0);
        Engine::RunFrames(2);
    }
};

}  // namespace

TEST_F(SmallWindowsTest, SwitchingSoundOffSilencesTheGameAndBothSwitchesAreKept) {
    Click("MainWindow/settingLoader");
    ASSERT_NE(Window("SettingWindow"), nullptr);
    EXPECT_EQ(Toggle("audioBtn"), "on");
    EXPECT_EQ(Toggle("hapticBtn"), "on");

    Click("SettingWindow/bg/audioBtn");
    Click("SettingWindow/bg/hapticBtn");
    EXPECT_EQ(Toggle("audioBtn"), "off");
    EXPECT_EQ(Toggle("hapticBtn"), "off");
    GameData* data = GameData::Singleton();
    EXPECT_FALSE(data->audioToggle());
    EXPECT_FALSE(data->shakeToggle);
    EXPECT_FALSE(Playing("bgm")) << "the music stops at once";

    // Closing hides the window but keeps it with the manager, so it can still be looked up and
    // asked for its state.
    Click("SettingWindow/bg/closeBtn");
    EXPECT_TRUE(Window("SettingWindow")->IsHide());
    // StartedSince subtracts this count, so it must be taken before the drops. A second of play
    // follows each of the four.
    const size_t before = silent().records().size();
    for (int i = 0; i < 4; ++i) {
        Drop(0.3f * i);
        Run(1);
    }
    EXPECT_EQ(StartedSince(before), 0u) << "no sound plays while the switch is off";

    // A new process reads both switches back.
    Engine::Shutdown();
    // The checks below ask Singleton() again rather than use `data`, which was taken before the
    // shutdown.
    FreshProcess();
    StartGame();
    Run(0.3f);
    EXPECT_FALSE(GameData::Singleton()->audioToggle());
    EXPECT_FALSE(GameData::Singleton()->shakeToggle);
    Click("MainWindow/settingLoader");
    Click("SettingWindow/bg/audioBtn");
    EXPECT_TRUE(GameData::Singleton()->audioToggle());
    EXPECT_TRUE(Playing("bgm")) << "the music is back";
    // The second way to close the panel; the first half of the test used closeBtn.
    TapOutsideThePanel();
    EXPECT_TRUE(Window("SettingWindow")->IsHide());
}

// Either rating closes the prompt and stores "gprate" as 1; five stars also set `rated` and open
// the store page. The loop does not reset `rated`, so the four-star case has to come first, while
// the flag is still false.
TEST_F(SmallWindowsTest, RatingWithFiveStarsOpensTheStorePageOnceAndForAll) {
    struct Case {
        const char* star;
        bool rated;
    };
    for (const Case& c : {Case{"CommentWindow/star4", false}, Case{"CommentWindow/star5", true}}) {
        SCOPED_TRACE(c.star);
        sdk::StorePage::Reset();
        PlayerPrefs::DeleteKey("gprate");
        OpenComment();
        Click(c.star);
        Click("CommentWindow/rateBtn");
        EXPECT_EQ(Window("CommentWindow"), nullptr) << "rating closes the prompt";
        EXPECT_EQ(PlayerPrefs::GetInt("gprate", 0), 1);
        EXPECT_EQ(GameData::Singleton()->rated, c.rated);
        // With five stars `rated` is true, so empty() must be false: an address was opened. With
        // four stars it must be true.
        EXPECT_EQ(sdk::StorePage::lastOpened().empty(), !c.rated);
    }
    EXPECT_TRUE(Log::Contains("store page: https://"));
}

TEST_F(SmallWindowsTest, LaterOnlyHidesThePrompt) {
    OpenComment();
    // Taken after the prompt opened, so the check below is about the click on laterBtn alone.
    const int shown = GameData::Singleton()->commentShownCt;
    Click("CommentWindow/laterBtn");
    ASSERT_NE(Window("CommentWindow"), nullptr);
    EXPECT_TRUE(Window("CommentWindow")->IsHide());
    EXPECT_FALSE(GameData::Singleton()->rated);
    EXPECT_FALSE(PlayerPrefs::HasKey("gprate"));
    EXPECT_EQ(GameData::Singleton()->commentShownCt, shown);
    EXPECT_TRUE(sdk::StorePage::lastOpened().empty());
}

TEST_F(SmallWindowsTest, TheSplashHandsOverAfterTwoSeconds) {
    UIManager::Singleton()->OpenWindow("SplashWindow", UILayer::Loading, true, 0);
    // 1.8 s is just short of the two seconds and 1.8 + 0.4 = 2.2 s just past them, so the change
    // must fall in between.
    Run(1.8f);
    EXPECT_TRUE(Window("SplashWindow")->IsShow());
    Run(0.4f);
    EXPECT_TRUE(Window("SplashWindow")->IsHide());
    // The message says that the window class GuideWindow is not registered, which shows that the
    // splash asked for it.
    EXPECT_TRUE(Log::Contains("窗口类没有注册:GuideWindow"));
}

TEST_F(SmallWindowsTest, TheGameModesButtonOpensTheModeSelectInPlaceOfTheSettings) {
    Click("MainWindow/settingLoader");
    Click("SettingWindow/bg/modeBtn");
    EXPECT_TRUE(Window("SettingWindow")->IsHide());
    ASSERT_NE(Window("SelectModeWindow"), nullptr);
    EXPECT_TRUE(Window("SelectModeWindow")->IsShow());
}

// A query string passes. An empty text, another scheme, a leading dash, and a web address holding
// a space, a line break or a quote are refused.
TEST(StorePageTest, OnlyPlainWebAddressesAreOpened) {
    for (const char* good : {"https://example.org/game", "http://example.org/a?b=c&d=e"})
        EXPECT_TRUE(sdk::StorePage::IsSafeUrl(good)) << good;
    for (const char* bad : {"", "file:///etc/passwd", "--help", "https://a b", "https://a\nb", "https://a';rm -rf",
                            "javascript:alert(1)"})
        EXPECT_FALSE(sdk::StorePage::IsSafeUrl(bad)) << bad;
}
