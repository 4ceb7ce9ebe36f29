// The skin shop over the real play scene, headless, through clicks on the stage: purchases at the
// rising price, selecting a skin and the field re-skinned, the preview that bounces on its own, and
// a table row that names something missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "data/DataInputStream.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GList.h"
#include "engine/gui/GLoader.h"
#include "engine/physics/Physics.h"
#include "framework/EventID.h"
#include "ui/ScriptClicks.h"
#include "ui/UIManager.h"
#include "ui/windows/SkinWindow.h"

using engine::Engine;
using engine::Log;

namespace {

// The ball-skin table in the data file's encoding.
std::vector<uint8_t> SkinTable(const std::vector<std::string>& models) {
    // Each row is an id, a model name, an icon name and a price. Integers take four bytes, high
    // byte first, and texts follow a two-byte length: "ballBase" becomes 00 08 and its eight
    // letters. The row count is not written, so the loader has to be told it.
    std::vector<uint8_t> bytes;
    auto integer = [&](int32_t v) {
        // The shifts 24, 16, 8 and 0 emit the high byte first: 100 becomes 00 00 00 64.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    auto text = [&](const std::string& s) {
        // Two bytes hold the length, so a text may have at most 65535 bytes.
        bytes.push_back(static_cast<uint8_t>(s.size() >> 8));
        bytes.push_back(static_cast<uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    };
    // Ids count from 1 while prices start at 0: four models give ids 1 to 4 at 0, 100, 200 and
    // 300.
    for (size_t i = 0; i < models.size(); ++i) {
        integer(static_cast<int32_t>(i + 1));
        text(models[i]);
        text("skin_ball_" + std::to_string(i + 1));
        integer(static_cast<int32_t>(i * 100));
    }
    return bytes;
}

class SkinWindowTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The field is saved before StartGame so that the game loads it. The three values differ,
        // so no two balls can merge and change what the tests compare.
        SaveField({Ball(2, -4, -10), Ball(8, -1, -10), Ball(32, 2, -10)});
        StartGame();
        Run(0.3f);
    }
    void Click(const std::string& path) {
        ASSERT_TRUE(ScriptClicks::Click(path)) << path;
        Engine::RunFrames(3);
    }
    void OpenShop() { Click("MainWindow/shopBtn"); }
    // Still finds the shop after it was closed, since closing hides it; tests ask IsHide() rather
    // than compare with null.
    static SkinWindow* shop() {
        return dynamic_cast<SkinWindow*>(UIManager::Singleton()->GetWindow(SkinWindow::WindowName));
    }
    static int64_t Coins() { return GameData::Singleton()->GetStatisticCount(EventID::TotalCoinCount); }
    // Call it only with the shop open. The balance is written directly, so the buy button has to
    // be brought up to date by hand.
    static void SetCoins(int64_t coins) {
        GameData::Singleton()->SetStatisticCount(EventID::TotalCoinCount, coins, true);
        shop()->updateBuyState();
    }
    // The list holds only the current page's items, while ids run on across pages: item7 is found
    // on the second page and not on the first.
    static std::string State(int id) {
        auto* item = shop()->uis->itemList->GetChild("item" + std::to_string(id));
        return item ? item->asCom()->GetController("state")->selectedPage() : "(not on the page)";
    }
    static std::string Price() { return shop()->uis->buyBtn->title(); }
    // Ids come out in ascending order, so with ball 1 owned from the start, index 1 is the first
    // one bought.
    static std::vector<int> UnlockedBalls() {
        std::vector<int> ids;
        for (int id = 1; id <= 9; ++id)
            if (GameData::Singleton()->IsBallUnlock(id)) ids.push_back(id);
        return ids;
    }
    // Gathered anew at each call, because choosing another skin changes the balls under the root.
    static std::vector<engine::GameObject*> PreviewBalls() {
        std::vector<engine::GameObject*> balls;
        for (engine::Transform* t : shop()->ballRoot->transform()->children()) balls.push_back(t->gameObject());
        return balls;
    }
};

}  // namespace

TEST_F(SkinWindowTest, APurchaseUnlocksOneLockedItemOfThePageAtTheRisingPriceAndTooFewCoinsChangeNothing) {
    OpenShop();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(level()->state, OprState::Shop);
    EXPECT_EQ(State(1), "use");
    EXPECT_EQ(Price(), "300") << "row 2's price: five of the page's six are locked";

    SetCoins(299);
    // One coin short of 300. The click tests the disabled button, and the direct Buy() tests the
    // check inside the purchase itself.
    Click("SkinWindow/buyBtn");
    shop()->Buy();  // the disabled button aside, a purchase without the coins does nothing
    EXPECT_EQ(Coins(), 299);
    EXPECT_EQ(UnlockedBalls(), std::vector<int>{1});

    SetCoins(1000);
    Click("SkinWindow/buyBtn");
    EXPECT_EQ(Coins(), 700);
    // Which item a purchase unlocks is not fixed, so the test accepts any of the page's locked
    // ids, 2 to 6.
    std::vector<int> unlocked = UnlockedBalls();
    ASSERT_EQ(unlocked.size(), 2u);
    const int bought = unlocked[1];
    EXPECT_GE(bought, 2);
    EXPECT_LE(bought, 6);
    EXPECT_EQ(State(bought), "notUse") << "bought, not selected";
    EXPECT_EQ(GameData::Singleton()->curUsedBallId, 1);
    EXPECT_EQ(Price(), "500") << "whichever item came, the next costs row 3's price";

    // Another page prices from its own rows; so does the other table.
    Click("SkinWindow/rightBtn");
    // Pages count from 0, so this is the second one, holding rows 7 to 9.
    EXPECT_EQ(shop()->uis->pageCtr->selectedPage(), "1");
    EXPECT_EQ(State(7), "lock");
    EXPECT_EQ(State(1), "(not on the page)");
    EXPECT_EQ(Price(), "2500");
    EXPECT_FALSE(shop()->uis->buyBtn->enabled()) << "700 coins do not reach 2500";
    Click("SkinWindow/rightBtn");
    EXPECT_EQ(shop()->uis->pageCtr->selectedPage(), "1") << "nine rows make two pages";
    Click("SkinWindow/skinBtn");
    EXPECT_EQ(shop()->uis->typeCtr->selectedPage(), "skins");
    // Changing the table also returns to the first page, although the balls were on the second.
    EXPECT_EQ(shop()->uis->pageCtr->selectedPage(), "0");
    EXPECT_EQ(Price(), "400");

    // Buying out a page leaves the button off and untitled; the coins never go below zero.
    Click("SkinWindow/ballBtn");
    SetCoins(1000000);
    // Four items are still locked, so four clicks buy and the other four meet a sold-out page.
    // Only 500 + 800 + 1200 + 1800 = 4300 coins may go, and balls 7 to 9 on the other page stay
    // locked.
    for (int i = 0; i < 8; ++i) Click("SkinWindow/buyBtn");
    EXPECT_EQ(UnlockedBalls(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(shop()->uis->buyBtn->enabled());
    EXPECT_EQ(Price(), "");
    EXPECT_EQ(Coins(), 1000000 - 500 - 800 - 1200 - 1800);
}

TEST_F(SkinWindowTest, SelectingAnUnlockedSkinReskinsThePreviewAndTheFieldWhenTheShopCloses) {
    // Unlocked before the shop opens, so the page is built with item 2 ready to select.
    GameData::Singleton()->SetBallUnlock(2);
    OpenShop();
    Click("SkinWindow/itemList/item3");
    EXPECT_EQ(GameData::Singleton()->curUsedBallId, 1) << "a locked item is not selected";

    Click("SkinWindow/itemList/item2");
    EXPECT_EQ(GameData::Singleton()->curUsedBallId, 2);
    EXPECT_EQ(State(2), "use");
    EXPECT_EQ(State(1), "notUse");
    Engine::RunFrames(2);
    ASSERT_EQ(PreviewBalls().size(), 6u);
    for (engine::GameObject* ball : PreviewBalls()) EXPECT_EQ(ball->name, "Model/ballCandy");

    // Both lists are sorted because re-skinning may change the order of the balls; only the values
    // themselves have to match.
    const std::vector<int64_t> before = [&] {
        std::vector<int64_t> v;
        for (PropParam3d* b : field()) v.push_back(b->curValue());
        std::sort(v.begin(), v.end());
        return v;
    }();
    Click("SkinWindow/closeBtn");
    EXPECT_TRUE(shop()->IsHide());
    EXPECT_EQ(level()->state, OprState::Normal);
    std::vector<int64_t> after;
    for (PropParam3d* ball : field()) {
        EXPECT_EQ(ball->gameObject()->name, "Model/ballCandy");
        after.push_back(ball->curValue());
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the balls keep their values";
    // The ball in hand is checked apart from the field's balls, as it has to change its model too.
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->gameObject()->name, "Model/ballCandy");
}

TEST_F(SkinWindowTest, AChosenSceneSkinsTheRoomsAndTheBackdropAndAWatchedVideoGivesCoins) {
    // Scenes have their own unlocks and their own selected id, separate from those of the balls.
    GameData::Singleton()->SetSkinUnlock(2);
    OpenShop();
    Click("SkinWindow/skinBtn");
    Click("SkinWindow/itemList/item2");
    EXPECT_EQ(GameData::Singleton()->curUsedBGId, 2);
    EXPECT_EQ(shop()->uis->bgSkinLoader->url(), "ui://Skin/Forest");
    EXPECT_TRUE(Log::Contains("skinID:2 Forest"));

    Run(0.6f);
    ASSERT_TRUE(shop()->uis->watchAdCoinBtn->enabled()) << "a rewarded video is ready";
    Click("SkinWindow/watchAdCoinBtn");
    Run(4);
    // No coins were set in this test, so the whole balance is the video's reward, 150 as the
    // button's title shows.
    EXPECT_EQ(Coins(), SkinWindow::AdCoins);
    EXPECT_EQ(shop()->uis->coinBtn->title(), "150");
}

TEST_F(SkinWindowTest, ThePreviewBouncesInItsOwnPictureAndLeavesTheFieldAlone) {
    // Taken before the shop opens, since opening it switches the gravity and adds the preview's
    // balls.
    const int64_t maxValue = level()->curMaxValue;
    const std::vector<int64_t> pool = level()->randomPool;
    const engine::Vector3 gravity = engine::Physics::gravity();
    OpenShop();
    EXPECT_EQ(engine::Physics::gravity().y, -9.0f);
    ASSERT_EQ(PreviewBalls().size(), 6u);
    std::vector<float> heights;
    // Heights are matched to balls by index, which relies on the preview keeping its six balls in
    // the same order during the run.
    for (engine::GameObject* ball : PreviewBalls()) heights.push_back(ball->transform()->position().y);
    Run(0.4f);
    int moved = 0;
    for (size_t i = 0; i < heights.size(); ++i)
        if (std::abs(PreviewBalls()[i]->transform()->position().y - heights[i]) > 0.05f) ++moved;
    // Four of six are enough, because a bouncing ball may happen to be within 0.05 of its first
    // height at the moment of the check.
    EXPECT_GE(moved, 4) << "the balls fall and bounce";
    EXPECT_NE(shop()->uis->modelLoader->externalTexture(), nullptr) << "the preview camera's picture shows";
    EXPECT_EQ(level()->curMaxValue, maxValue) << "a 64 in the preview is no 64 on the field";
    EXPECT_EQ(level()->randomPool, pool);
    for (PropParam3d* ball : field()) EXPECT_LT(ball->transform()->position().x, 100.0f);

    Click("SkinWindow/closeBtn");
    // Gravity is shared by the whole physics world, so closing must put back the field's own value
    // or its balls would go on falling at the preview's rate.
    EXPECT_EQ(engine::Physics::gravity().y, gravity.y);
    EXPECT_EQ(shop()->uis->modelLoader->externalTexture(), nullptr) << "the hidden shop's camera draws nothing";
}

TEST_F(SkinWindowTest, ARowNamingAMissingModelIsUnavailableLoggedAndNeverSold) {
    DataInputStream rows(SkinTable({"ballBase", "ballCandy", "ballNowhere", "ballWood"}));
    // Loaded after the game's start and before the shop opens, so the page is built from these
    // rows. The 4 must match the number of models encoded above.
    GameDataManager::Instance()->t_skinContainer.loadDataFromBin(rows, 4);
    OpenShop();
    EXPECT_EQ(State(3), "unavailable");
    EXPECT_TRUE(Log::Contains("ball skin 3 names a model, folder or icon that does not exist"));
    SetCoins(10000);
    // All four prices together come to 600, so 10000 coins never run short. Balls 2 and 4 take two
    // of the clicks, and the other two must not sell ball 3.
    for (int i = 0; i < 4; ++i) Click("SkinWindow/buyBtn");
    EXPECT_EQ(UnlockedBalls(), (std::vector<int>{1, 2, 4}));
    // The title is empty although ball 3 is still not owned: an unavailable row does not count as
    // something left to buy.
    EXPECT_EQ(Price(), "");
    // Purchases do not select, so ball 1 is still in use, and a click on the unavailable item must
    // not change that.
    Click("SkinWindow/itemList/item3");
    EXPECT_EQ(GameData::Singleton()->curUsedBallId, 1);
}
