// The level window over the real play scene, headless: a lost round revived by an advertisement or
// declined, a restart, and a level-up dismissed by a tap, all through clicks on the stage.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayFixture.h"
#include "data/GameData.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GMovieClip.h"
#include "engine/gui/GTextField.h"
#include "framework/EventID.h"
#include "game/Config.h"
#include "services/FireBaseManager.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/windows/LevelWindow.h"
#include "ui/windows/MainWindow.h"

using engine::Engine;
using engine::Log;

namespace {

// Drives the level window through a lost round, a restart and a level-up over a running game,
// checking its face, its texts, the time scale and the balls left on the field. SetUp saves five
// balls before the game starts, so the restored field holds known values to keep or clear. A test
// raises the window through the level, the score or a click, gives it a few frames to appear, then
// acts on it by path. The window is looked up anew on each call, so a pointer kept from an earlier
// showing can be compared with it.
class LevelWindowTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        SaveField({Ball(2, -4, -10), Ball(64, -2, -10), Ball(4, 0, -10), Ball(32, 2, -10), Ball(16, 4, -10)});
        StartGame();
        Run(0.3f);
    }
    // Null if the manager has nothing of this type to give. Face and Text dereference the result
    // unchecked, so the window must have been created before they are called.
    static LevelWindow* window() {
        return dynamic_cast<LevelWindow*>(UIManager::Singleton()->GetWindow(LevelWindow::WindowName));
    }
    static std::string Face() { return window()->uis->stateCtr->selectedPage(); }
    static std::string Text(const char* child) { return window()->contentPane()->GetChild(child)->text(); }
    // A failed ASSERT leaves only this helper: the test body goes on, but without the three frames
    // in which the interface reacts.
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    // Sorted, so that the comparison does not depend on the order in which the field lists its
    // balls.
    std::vector<int64_t> Values() {
        std::vector<int64_t> values;
        for (PropParam3d* ball : field()) values.push_back(ball->curValue());
        std::sort(values.begin(), values.end());
        return values;
    }
};

}  // namespace

TEST_F(LevelWindowTest, ALostRoundIsRevivedByAnAdvertisementThenDeclinedTheSecondTime) {
    level()->GameOver();
    Engine::RunFrames(2);
    LevelWindow* first = window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShow());
    EXPECT_EQ(Face(), "fail");
    EXPECT_EQ(Text("titleTxt"), "GAME OVER");
    EXPECT_EQ(engine::Time::timeScale(), 0);

    Click("LevelWindow/watchAdBtn");
    Run(4);  // the advertisement
    EXPECT_TRUE(first->IsHide());
    // Of 2, 4, 16, 32 and 64 the revival keeps the three largest; 2 and 4 are gone.
    EXPECT_EQ(Values(), (std::vector<int64_t>{16, 32, 64}));
    EXPECT_EQ(engine::Time::timeScale(), 1);

    level()->GameOver();
    Engine::RunFrames(2);
    EXPECT_EQ(window(), first) << "hidden and shown again, never closed";
    EXPECT_TRUE(first->IsShow());
    Click("LevelWindow/noTksBtn");
    Run(1);
    EXPECT_TRUE(first->IsHide());
    EXPECT_TRUE(field().empty());
    EXPECT_NE(hand(), nullptr);
    EXPECT_FALSE(level()->alreadyDead);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(LevelWindowTest, ARoundResolvedElsewhereTakesTheWindowAwaySoTheFieldTakesTouchesAgain) {
    level()->GameOver();
    Engine::RunFrames(2);
    ASSERT_TRUE(window()->IsShow());
    level()->ClearBall(false);
    Run(1.5f);
    EXPECT_TRUE(window()->IsHide());
    // Read after the field was cleared, so that the single drop below accounts for the whole
    // difference.
    const int64_t used = GameData::Singleton()->GetStatisticCount(EventID::UseBallCount);
    Drop();
    Run(1);
    EXPECT_EQ(GameData::Singleton()->GetStatisticCount(EventID::UseBallCount), used + 1);
}

TEST_F(LevelWindowTest, TheRestartButtonShowsTheRestartFaceAndDecliningStartsANewGame) {
    Click("MainWindow/restartBtn");
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(Face(), "replay");
    EXPECT_EQ(Text("titleTxt"), "RESTART?");
    EXPECT_EQ(window()->uis->noTksBtn->title(), "NEW GAME");
    Click("LevelWindow/noTksBtn");
    Run(0.5f);
    EXPECT_TRUE(window()->IsHide());
    EXPECT_TRUE(field().empty());
}

TEST_F(LevelWindowTest, WithoutAdvertisementsOnlyTheDeclineIsOffered) {
    Config::Instance->UseAd = false;
    level()->GameOver();
    Engine::RunFrames(2);
    EXPECT_FALSE(window()->uis->watchAdBtn->visible());
    // Click also asserts that the stage accepted the click, so this passing does not mean that the
    // hidden button received it; the checks below show that nothing happened.
    Click("LevelWindow/watchAdBtn");  // where it would be: nothing there takes the click
    Run(1);
    EXPECT_TRUE(window()->IsShow());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(window()->uis->noTksBtn->visible());
}

TEST_F(LevelWindowTest, ALevelUpIsDismissedByATapOnlyAfterItsIntro) {
    GameData* data = GameData::Singleton();
    const int before = data->curLevel();
    data->setCurScore(data->curScore() + data->levelNeedScore);
    ASSERT_EQ(data->curLevel(), before + 1);
    Engine::RunFrames(1);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(Face(), "levelUp");
    EXPECT_EQ(Text("levelTxt"), "LEVEL " + std::to_string(before + 1));
    ASSERT_NE(window()->uis->eftGraph->nativeObject(), nullptr) << "the 3D effect is hosted";

    EXPECT_FALSE(window()->uis->backLoader->touchable()) << "no tap before the intro ends";
    // Bypasses the fixture's Click: the result is not asserted and no frame runs before the window
    // is checked.
    ScriptClicks::Click("LevelWindow/backLoader");
    EXPECT_TRUE(window()->IsShow());

    Run(1);  // the intro ends
    EXPECT_TRUE(window()->uis->backLoader->touchable());
    Click("LevelWindow/backLoader");
    // The tap only swaps the intro for the outro; the window stays up until the outro has played.
    EXPECT_FALSE(window()->intoLevelUp->visible());
    EXPECT_TRUE(window()->outLevelUp->visible());
    Run(1);  // the outro ends
    EXPECT_TRUE(window()->IsHide());
    auto* hud = dynamic_cast<MainWindow*>(UIManager::Singleton()->GetWindow("MainWindow"));
    EXPECT_EQ(hud->uis->guideCtr->selectedPage(), "play");
}
