// The generated binding of the main interface, built from the real "Main" package.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/UIPackage.h"
#include "ui/bindings/UIExport_MainWindowByName.h"

using engine::gui::GComponent;

// Creates the "Main" package's MainWindow page and hands it to the generated binding, whose
// constructor fills one member per element. The first test checks that the members are filled and
// that controllers hold the expected pages; the second removes elements before binding and checks
// that only those members stay empty. The members in one braced list must share a single pointer
// type, so the loops also pin the types at compile time.
TEST_F(UITest, TheMainInterfaceBindsEveryElementItsWindowUses) {
    auto page = manager()->CreateUIPage("Main", "MainWindow", true);
    ASSERT_NE(page, nullptr);
    // The binding is given a raw pointer, so `page` must stay alive as long as `uis` is read.
    UIExport_MainWindowByName uis(page.get());
    EXPECT_EQ(uis.root, page.get());
    EXPECT_NE(uis.levelProgressBar, nullptr);
    for (auto* text : {uis.nextLevelTxt, uis.curLevelTxt, uis.guideTxt, uis.bestTxt, uis.scoreTxt, uis.randomCountTxt,
                       uis.magnetCountTxt, uis.bestScoreTxt})
        EXPECT_NE(text, nullptr);
    for (auto* image : {uis.arrowImage, uis.handImage, uis.bestImage, uis.scoreBgImage}) EXPECT_NE(image, nullptr);
    for (auto* loader : {uis.guideLoader, uis.replayLoader, uis.settingLoader, uis.tapContinueLoader, uis.chargeLoader,
                         uis.chargeBgLoader, uis.comboTextLoader})
        EXPECT_NE(loader, nullptr);
    for (auto* button : {uis.collectCoinBtn, uis.restartBtn, uis.shopBtn, uis.luckyDrawBtn, uis.coinBtn, uis.randomBtn,
                         uis.magnetBtn}) {
        // ASSERT rather than EXPECT, because the lines below dereference the button.
        ASSERT_NE(button, nullptr);
        if (button == uis.randomBtn || button == uis.magnetBtn) {
            ASSERT_NE(button->GetController("status"), nullptr);
            // Comparing the whole vector fixes the order and number of the pages as well as their
            // names.
            EXPECT_EQ(button->GetController("status")->pageNames(), (std::vector<std::string>{"normal", "cancel"}));
        }
    }
    ASSERT_NE(uis.collectCoinCom, nullptr);
    EXPECT_NE(uis.collectCoinCom->collectCoinImage, nullptr);
    EXPECT_NE(uis.collectCoinCom->quitBtn, nullptr);
    EXPECT_NE(uis.collectCoinCom->collectBtn, nullptr);
    EXPECT_NE(uis.collectCoinCom->coinTxt, nullptr);
    ASSERT_NE(uis.guideCtr, nullptr);
    EXPECT_EQ(uis.guideCtr->pageNames(), (std::vector<std::string>{"guide", "play", "levelup", "bestScore"}));
    for (auto* badge : {uis.randomBallCountCtr, uis.citieCountCtr})
        EXPECT_EQ(badge->pageNames(), (std::vector<std::string>{"0", "not0"}));
    for (auto* transition :
         {uis.comboTransition, uis.collectCoinTransition, uis.bestScoreTransition, uis.guide, uis.hold})
        EXPECT_NE(transition, nullptr);
    // This transition belongs to the progress bar's own component, so it is looked up there by
    // name and not through a member of the page's binding.
    EXPECT_NE(uis.levelProgressBar->GetTransition("scoreUpTransition"), nullptr);
    for (auto* button : {uis.collectCoinBtn, uis.luckyDrawBtn}) {
        EXPECT_NE(button->GetTransition("intoTransition"), nullptr);
        EXPECT_NE(button->GetTransition("shakeTransition"), nullptr);
    }
}

TEST_F(UITest, ABindingOfAComponentWithoutOneElementLeavesJustThatMemberEmpty) {
    auto page = manager()->CreateUIPage("Main", "MainWindow", true);
    ASSERT_NE(page, nullptr);
    // Both removals must come before the binding is built, one on the page itself and one inside
    // the nested component.
    page->RemoveChild(page->GetChild("scoreTxt"), true);
    GComponent* box = page->GetChild("collectCoinCom")->asCom();
    box->RemoveChild(box->GetChild("quitBtn"), true);
    UIExport_MainWindowByName uis(page.get());
    EXPECT_EQ(uis.scoreTxt, nullptr);
    // The neighbours are checked too: a missing element must not stop the lookups of the others,
    // on the page or in the nested binding.
    EXPECT_NE(uis.bestTxt, nullptr);
    EXPECT_NE(uis.coinBtn, nullptr);
    ASSERT_NE(uis.collectCoinCom, nullptr);
    EXPECT_EQ(uis.collectCoinCom->quitBtn, nullptr);
    EXPECT_NE(uis.collectCoinCom->collectBtn, nullptr);
}
