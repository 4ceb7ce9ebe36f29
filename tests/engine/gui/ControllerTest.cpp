// Controllers and gears: a page change shows, moves, re-looks and re-labels the children that
// follow it; values set in code on a page without its own value become the default.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/Gears.h"
#include "engine/gui/UIConfig.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

namespace {
// The selected index counts from 0, so 1 makes "play" the starting page. The gears list values for
// some pages only: the badge has its own place on "play" and its own look on "bestScore", and on
// the other pages it falls back to the default, such as the designed place [10, 20].
const char* kHud = R"({
  "Hud": {"size": [1080, 1920], "controllers": [{"name": "guide", "pages": ["guide", "play", "bestScore"], "selected": 1}],
    "children": [
      {"name": "hint", "kind": "text", "text": "Drag", "gears": {"display": {"controller": "guide", "pages": ["guide"]}}},
      {"name": "badge", "kind": "graph", "shape": "rect", "size": [50, 50], "xy": [10, 20],
       "gears": {"xy": {"controller": "guide", "values": {"play": [300, 400]}},
                 "look": {"controller": "guide", "values": {"bestScore": {"alpha": 0.5, "grayed": true, "touchable": false}}}}},
      {"name": "label", "kind": "text", "text": "start",
       "gears": {"text": {"controller": "guide", "values": {"bestScore": "NEW BEST"}}}}
    ]}
})";
}

TEST_F(GuiTest, PagesDriveTheGearsOfChildren) {
    ASSERT_NE(Package("Gears", kHud), nullptr);
    GComponent* hud = Show("Gears", "Hud");
    ASSERT_NE(hud, nullptr);
    Controller* guide = hud->GetController("guide");
    ASSERT_NE(guide, nullptr);
    GObject* hint = hud->GetChild("hint");
    GObject* badge = hud->GetChild("badge");
    GObject* label = hud->GetChild("label");
    int changes = 0;
    // Added after the component is made, so the count starts with the first page change below.
    guide->onChanged.Add([&] { ++changes; });

    // Made on the page "play": its own place applies, and the designed place stays the default.
    EXPECT_EQ(badge->xy().x, 300);
    // "guide" is the one page on which the hint is listed. The badge has no place for it and
    // returns to its designed x of 10.
    guide->SetSelectedPage("guide");
    EXPECT_TRUE(hint->shown());
    EXPECT_EQ(badge->xy().x, 10);

    guide->SetSelectedPage("play");
    EXPECT_FALSE(hint->shown()) << "shown on the listed pages only";
    EXPECT_EQ(badge->xy().x, 300);
    EXPECT_EQ(badge->xy().y, 400);
    EXPECT_EQ(label->text(), "start");

    guide->SetSelectedPage("bestScore");
    EXPECT_EQ(badge->xy().x, 10) << "a page without its own place takes the default";
    EXPECT_FLOAT_EQ(badge->alpha(), 0.5f);
    EXPECT_TRUE(badge->grayed());
    EXPECT_FALSE(badge->touchable());
    EXPECT_EQ(label->text(), "NEW BEST");
    // One call for each of "guide", "play" and "bestScore" since the listener was added.
    EXPECT_EQ(changes, 3);

    // Set in code on a page without a value of its own: the default moves with it.
    guide->SetSelectedPage("guide");
    // Neither the label's text gear nor the badge's place gear has a value for "guide", so both
    // settings go into the defaults. Going to "bestScore" and back makes the gears apply their
    // values again, which would bring back "start" and 10 if only the objects had changed.
    label->SetText("hello");
    badge->SetXY(77, 88);
    guide->SetSelectedPage("bestScore");
    guide->SetSelectedPage("guide");
    EXPECT_EQ(label->text(), "hello");
    EXPECT_EQ(badge->xy().x, 77);
    // The look gear has no value for "guide" either, so the alpha of 0.5 and the blocked touch
    // from "bestScore" are taken back.
    EXPECT_FLOAT_EQ(badge->alpha(), 1.0f);
    EXPECT_TRUE(badge->touchable());

    // The count of 6 is the earlier 3 plus "guide", "bestScore" and "guide" again. This call
    // repeats the current page and adds nothing.
    guide->SetSelectedPage("guide");
    EXPECT_EQ(changes, 6) << "selecting the page already selected changes nothing";
    guide->SetSelectedPage("levelup");
    EXPECT_EQ(guide->selectedPage(), "guide");
    EXPECT_TRUE(Log::Contains("Controller 'guide' has no page 'levelup'"));
    // Neither the repeated page nor the unknown one may overwrite the previous page, which still
    // dates from the last real change.
    EXPECT_EQ(guide->previousPage(), "bestScore");
}

TEST_F(GuiTest, ButtonShowsItsStatesAndPlaysTheClickSound) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    GComponent* com = Show("Base", "Button3");
    auto* button = com->asButton();
    ASSERT_NE(button, nullptr);
    Controller* state = button->GetController("button");
    button->SetTitle("GO");
    EXPECT_EQ(button->GetTextField()->text(), "GO");
    button->SetXY(100, 100);

    UIConfig::buttonSound = UIPackage::GetSound("ui://Base/button");
    ASSERT_NE(UIConfig::buttonSound, nullptr);
    // The scale shows up again as the recorded volume, which proves that it reaches the audio
    // system.
    UIConfig::buttonSoundVolumeScale = 0.5f;

    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Down and Up run a frame apiece, so the button has handled the touch by the time its page is
    // read.
    Down({150, 150});
    EXPECT_EQ(state->selectedPage(), "down");
    Up({150, 150});
    EXPECT_EQ(state->selectedPage(), "up");
    EXPECT_EQ(clicks, 1);

    // The silent backend writes down what it is asked to play, so the test can check the clip and
    // the volume without any sound device.
    auto* silent = Engine::System<AudioSystem>().silentBackend();
    ASSERT_NE(silent, nullptr);
    ASSERT_EQ(silent->records().size(), 1u) << "the global click sound, once";
    EXPECT_EQ(silent->records()[0].clip, UIConfig::buttonSound);
    EXPECT_FLOAT_EQ(silent->records()[0].settings.volume, 0.5f);

    // The press starts on the button and ends far off it. The button must go back to "up" although
    // no click follows, and the sound must stay at one record.
    Down({150, 150});
    Move({900, 900});
    Up({900, 900});
    EXPECT_EQ(clicks, 1) << "lifted elsewhere: no click";
    EXPECT_EQ(state->selectedPage(), "up");
    EXPECT_EQ(silent->records().size(), 1u);
}

TEST_F(GuiTest, TabButtonsSelectTheirPageAndShowWhichIsSelected) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    // Each tab names a page of the shop's controller. No starting page is given, so the first one,
    // "balls", applies and its tab starts out selected.
    ASSERT_NE(Package("Tabs", R"({
      "Tab": {"extends": "button", "mode": "radio", "size": [200, 100],
              "controllers": [{"name": "button", "pages": ["up", "down", "selectedUp"]}]},
      "Shop": {"size": [1080, 1920], "controllers": [{"name": "type", "pages": ["balls", "skins"]}], "children": [
        {"name": "ballBtn", "kind": "component", "type": "Tab", "xy": [0, 0], "relatedController": "type", "relatedPage": "balls"},
        {"name": "skinBtn", "kind": "component", "type": "Tab", "xy": [300, 0], "relatedController": "type", "relatedPage": "skins"}]}
    })"),
              nullptr);
    GComponent* shop = Show("Tabs", "Shop");
    Controller* type = shop->GetController("type");
    GButton* balls = shop->GetChild("ballBtn")->asButton();
    GButton* skins = shop->GetChild("skinBtn")->asButton();
    EXPECT_TRUE(balls->selected());
    EXPECT_FALSE(skins->selected());
    // The second tab covers x from 300 to 500 and y from 0 to 100, so the tap lands on it. It
    // changes the controller's page, and the first tab is deselected through that change, not by
    // the tap itself.
    Tap({350, 50});
    EXPECT_EQ(type->selectedPage(), "skins");
    EXPECT_TRUE(skins->selected());
    EXPECT_FALSE(balls->selected()) << "the other tab follows the controller";
    EXPECT_EQ(skins->GetController("button")->selectedPage(), "selectedUp");
    // The shop's controller outlives the tab it loses here. The page change that follows would
    // still reach the tab if its listener stayed active.
    shop->RemoveChild(skins, true);
    type->SetSelectedPage("balls");  // a disposed tab's listener does nothing
    EXPECT_TRUE(balls->selected());
}
