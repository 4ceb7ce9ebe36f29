// The stage: touches through the engine's input reach the topmost touchable object, travel down
// in capture and back up, click where the finger went down and up, drag, and tell the game when
// a touch is over the interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GGraph.h"
#include "engine/gui/Stage.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

namespace {
// Card covers 200 to 400 both ways, so it overlaps "back" (100 to 500), which it follows in the
// child list. The knob's box is 250 to 350 in panel coordinates: the card's 200 plus its own 50,
// then 100 wide. The points in the tests depend on these numbers, so moving a child means
// reworking them.
const char* kPanel = R"({
  "Panel": {"size": [1080, 1920], "children": [
    {"name": "back", "kind": "graph", "shape": "rect", "xy": [100, 100], "size": [400, 400]},
    {"name": "card", "kind": "component", "type": "Card", "xy": [200, 200]},
    {"name": "hidden", "kind": "graph", "shape": "rect", "xy": [600, 600], "size": [200, 200], "visible": false},
    {"name": "glass", "kind": "graph", "shape": "rect", "xy": [600, 900], "size": [200, 200], "touchable": false}]},
  "Card": {"size": [200, 200], "opaque": true, "children": [
    {"name": "knob", "kind": "graph", "shape": "ellipse", "xy": [50, 50], "size": [100, 100]}]}
})";

class StageTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_NE(Package("Stage", kPanel), nullptr);
        panel = Show("Stage", "Panel");
        ASSERT_NE(panel, nullptr);
        card = panel->GetChild("card")->asCom();
        knob = card->GetChild("knob");
    }
    // Adds listeners that append to events in the order they are called. The tag is copied into
    // each lambda because the listeners outlive this call. Only the touch begin gets a capture
    // listener, so the way down leaves no trace for ends and clicks.
    void Record(GObject* o, const std::string& tag) {
        o->onTouchBegin.AddCapture([this, tag](EventContext&) { events.push_back("capture " + tag); });
        o->onTouchBegin.Add([this, tag](EventContext&) { events.push_back("begin " + tag); });
        o->onTouchEnd.Add([this, tag](EventContext&) { events.push_back("end " + tag); });
        o->onClick.Add([this, tag](EventContext&) { events.push_back("click " + tag); });
    }
    // Borrowed pointers into the object tree. Once a test disposes the card, neither card nor knob
    // may be used again.
    GComponent* panel = nullptr;
    GComponent* card = nullptr;
    GObject* knob = nullptr;
    std::vector<std::string> events;
};
}  // namespace

TEST_F(StageTest, TouchBeginGoesDownInCaptureThenUpAndClickFollows) {
    Record(panel, "panel");
    Record(card, "card");
    Record(knob, "knob");
    Tap({300, 300});  // on the knob, inside the card
    const std::vector<std::string> want = {"capture panel", "capture card", "capture knob", "begin knob",
                                           "begin card",    "begin panel",  "end knob",     "end card",
                                           "end panel",     "click knob",   "click card",   "click panel"};
    EXPECT_EQ(events, want);

    // StopPropagation ends the way up.
    events.clear();
    // The click reaches the knob before the card, so stopping it at the card leaves one "click
    // knob" and takes away "click panel".
    card->onClick.Add([](EventContext& c) { c.StopPropagation(); });
    Tap({300, 300});
    EXPECT_EQ(std::count(events.begin(), events.end(), "click panel"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click knob"), 1);
}

TEST_F(StageTest, ClickNeedsTheFingerToLiftOverWhereItWentDown) {
    Record(knob, "knob");
    Record(card, "card");
    // (256, 256) lies in the knob's 250 to 350 box but outside the ellipse itself, being about 62
    // from its centre with a radius of 50. The "end knob" expected below therefore relies on the
    // box taking the touch.
    Down({256, 256});
    Move({246, 246});  // off the knob, still on the card, too little to be a drag
    Up({246, 246});
    EXPECT_EQ(std::count(events.begin(), events.end(), "click knob"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click card"), 1) << "the card is under the finger at both ends";
    EXPECT_EQ(std::count(events.begin(), events.end(), "end knob"), 1) << "the object touched hears the end";

    events.clear();
    Down({300, 300});
    // No child of the panel lies at (900, 1500), so no object is under the finger at both ends.
    Move({900, 1500});
    Up({900, 1500});
    // rfind with position 0 can match only at the start, which makes this a prefix test for any
    // "click ..." entry.
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](auto& e) { return e.rfind("click", 0) == 0; }));
}

TEST_F(StageTest, HiddenInactiveAndUntouchableObjectsLetTouchesThrough) {
    Stage& stage = Stage::inst();
    // The points are written in root coordinates like the layout, and RootToGlobal turns them into
    // what the stage expects. (150, 150) is on "back" alone, since the card starts at 200.
    EXPECT_TRUE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({150, 150})));
    EXPECT_FALSE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({700, 700}))) << "invisible";
    EXPECT_FALSE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({700, 1000}))) << "untouchable";
    EXPECT_FALSE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({50, 1800}))) << "the empty root takes no touch";

    Down({150, 150});
    EXPECT_TRUE(stage.isTouchOnUI());
    Up({150, 150});
    EXPECT_TRUE(stage.isTouchOnUI()) << "the frame the finger lifts still counts";
    // The touch over the interface is dropped only when a frame runs after the finger has lifted.
    Engine::RunFrames(1);
    EXPECT_FALSE(stage.isTouchOnUI());

    Down({50, 1800});
    EXPECT_FALSE(stage.isTouchOnUI());
    Up({50, 1800});

    // This covers an inactive object, where the check above used an invisible one. Only "back"
    // covers (150, 150), so the answer turns on it.
    panel->GetChild("back")->SetActive(false);
    card->SetVisible(false);
    EXPECT_FALSE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({150, 150})));

    // A graph takes touches once something is drawn in it, even a clear rectangle.
    auto area = std::make_shared<GGraph>();
    // The area sits at the panel's origin, where no other child reaches, so (50, 50) tests it
    // alone. Having a size is not enough to take a touch; the DrawRect call below is what changes
    // the answer.
    area->SetSize(100, 100);
    panel->AddChild(area);
    EXPECT_FALSE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({50, 50})));
    area->DrawRect(100, 100, 0, Color::clear(), Color::clear());
    EXPECT_TRUE(stage.IsPointOnUI(GRoot::inst()->RootToGlobal({50, 50})));
}

TEST_F(StageTest, TheTopmostObjectTakesTheTouchAndSortingOrderPutsChildrenOnTop) {
    GObject* back = panel->GetChild("back");
    int backClicks = 0, cardClicks = 0;
    back->onClick.Add([&] { ++backClicks; });
    card->onClick.Add([&] { ++cardClicks; });
    Tap({250, 250});  // both overlap here; the card is drawn later
    EXPECT_EQ(cardClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // The card still has the default order, so order 1 moves "back" behind it in the child list,
    // to the last index, and the next tap goes there. Giving the card order 2 then puts it on top
    // again.
    back->SetSortingOrder(1);
    EXPECT_EQ(panel->GetChildIndex(back), panel->numChildren() - 1);
    Tap({250, 250});
    EXPECT_EQ(backClicks, 1);
    card->SetSortingOrder(2);
    Tap({250, 250});
    EXPECT_EQ(cardClicks, 2);
}

TEST_F(StageTest, ADraggableObjectFollowsTheFingerAndTheDragIsNoClick) {
    card->SetDraggable(true);
    int clicks = 0, starts = 0, ends = 0;
    card->onClick.Add([&] { ++clicks; });
    card->onDragStart.Add([&] { ++starts; });
    card->onDragEnd.Add([&] { ++ends; });
    // The finger goes down 10 units inside the card's corner on both axes, and the drag keeps that
    // offset: with the finger at (410, 510) the card stands at (400, 500). Two moves still make a
    // single drag start.
    Down({210, 210});
    Move({260, 230});
    Move({410, 510});
    EXPECT_NEAR(card->x(), 400, 1.5f);
    EXPECT_NEAR(card->y(), 500, 1.5f);
    Up({410, 510});
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(StageTest, ObjectsThatEndDuringATouchAreForgotten) {
    // The card goes away inside its own touch listener, while the touch is still being delivered.
    // The move and the lift that follow then belong to a finger whose target no longer exists, and
    // they must pass without an error line.
    card->onTouchBegin.Add([this] { card->Dispose(); });
    Down({300, 300});
    Move({320, 320});
    Up({320, 320});
    EXPECT_EQ(panel->GetChild("card"), nullptr);
    EXPECT_EQ(Log::ErrorCount(), 0u);
}
