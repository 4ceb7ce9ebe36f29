// The object tree: stage arrival and departure, disposal, lists and progress bars, loaders.
#include <gtest/gtest.h>

#include <functional>

#include "engine/gui/GButton.h"
#include "engine/gui/GList.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GProgressBar.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/UIObjectFactory.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

TEST_F(GuiTest, ObjectsHearWhenTheyReachAndLeaveTheStage) {
    auto window = std::make_shared<GComponent>();
    auto content = std::make_shared<GComponent>();
    int added = 0, removed = 0, childAdded = 0;
    window->onAddedToStage.Add([&] { ++added; });
    window->onRemovedFromStage.Add([&] { ++removed; });
    content->onAddedToStage.Add([&] { ++childAdded; });
    // The window has no parent on the stage yet, so adding a child to it tells nobody. Both hear
    // of the arrival later, when the window joins a layer that is already on the stage.
    window->AddChild(content);
    EXPECT_EQ(childAdded, 0) << "not on the stage yet";

    auto layer = std::make_shared<GComponent>();
    GRoot::inst()->AddChild(layer);
    layer->AddChild(window);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(childAdded, 1);
    EXPECT_TRUE(content->onStage());

    layer->AddChild(window);  // already there: only the order changes
    EXPECT_EQ(added, 1);

    auto other = std::make_shared<GComponent>();
    GRoot::inst()->AddChild(other);
    other->AddChild(window);  // moving between parents on the stage leaves and arrives again
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(added, 2);

    // The test lets go of its own reference before disposing, which leaves the tree as the
    // window's owner. If the test still held the shared pointer, the weak one could not expire.
    // The raw pointer serves only to make the Dispose call.
    std::weak_ptr<GObject> weak = window->weak();
    GComponent* raw = window.get();
    window.reset();
    raw->Dispose();
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(weak.expired()) << "a disposed object leaves its parent and ends";
    EXPECT_EQ(other->numChildren(), 0);
}

TEST_F(GuiTest, ListsPoolTheirItemsAndAVirtualListMakesOnlyWhatIsInView) {
    ASSERT_NE(Package("Lists", R"({
      "Item": {"size": [200, 100], "opaque": true, "children": [{"name": "label", "kind": "text", "size": [200, 100]}]},
      "Page": {"size": [1080, 1920], "children": [
        {"name": "items", "kind": "list", "defaultItem": "ui://Lists/Item", "size": [200, 350], "lineGap": 10, "items": 3}]}
    })"),
              nullptr);
    GComponent* page = Show("Lists", "Page");
    GList* list = page->GetChild("items")->asList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numChildren(), 3);
    // Each row takes 110 units, 100 for the item and 10 for the gap, so the third starts at 220.
    EXPECT_FLOAT_EQ(list->GetChildAt(2)->y(), 220);

    GObject* first = list->GetChildAt(0);
    list->RemoveChildrenToPool();
    EXPECT_EQ(list->numChildren(), 0);
    // Comparing pointers shows that the same object is used again, rather than an equal new one
    // being made.
    EXPECT_EQ(list->AddItemFromPool(), first) << "items come back from the pool";

    int clicked = -1;
    // The event carries the clicked item as a GObject*, and any_cast throws if the type differs.
    // The result is a child index, which matches the item index only while the list is scrolled to
    // the top.
    list->onClickItem.Add([&](EventContext& c) { clicked = list->GetChildIndex(std::any_cast<GObject*>(c.data)); });

    list->SetVirtual();
    // The renderer is set before the item count because SetNumItems already fills the labels, as
    // the check on item 0 shows.
    list->itemRenderer = [](int index, GObject* item) {
        item->asCom()->GetChild("label")->SetText(std::to_string(index));
    };
    list->SetNumItems(100);
    // A view of 350 over rows of 110 touches four items, starting at 0, 110, 220 and 330. The
    // limit of 5 leaves room for one spare.
    EXPECT_LE(list->numChildren(), 5) << "only the items in view exist";
    EXPECT_EQ(list->GetChildAt(0)->asCom()->GetChild("label")->text(), "0");
    list->SetScrollPosition(1100);  // ten items down
    EXPECT_EQ(list->ChildIndexToItemIndex(0), 10);
    EXPECT_EQ(list->GetChildAt(0)->asCom()->GetChild("label")->text(), "10");
    // A hundred rows take 100 * 110 - 10 = 10990 units, so a view of 350 can scroll to 10640 at
    // most. A position far beyond that must end with item 99 as the last child.
    list->SetScrollPosition(1e6f);
    EXPECT_EQ(list->ChildIndexToItemIndex(list->numChildren() - 1), 99) << "the scroll stops at the end";

    // Scrolling back to the top makes child and item indices agree again. The tap at y 150 falls
    // in the second row, 110 to 210, which is index 1.
    list->SetScrollPosition(0);
    Tap({100, 150});  // the second item
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(list->selectedIndex(), 1);
}

TEST_F(GuiTest, ProgressBarsShowValueOverMaxAndTweenToIt) {
    ASSERT_NE(Package("Bars", R"({
      "Bar": {"extends": "progressBar", "size": [400, 40], "titleType": "valueAndMax", "children": [
        {"name": "bar", "kind": "graph", "shape": "rect", "size": [400, 40]},
        {"name": "title", "kind": "text", "size": [400, 40]}]}
    })"),
              nullptr);
    auto object = UIPackage::CreateObject("Bars", "Bar");
    GProgressBar* bar = object->asProgress();
    ASSERT_NE(bar, nullptr);
    GRoot::inst()->AddChild(object);
    bar->SetMax(200);
    bar->SetValue(50);
    // The width is the full 400 times value over max: 400 * 50 / 200 = 100.
    EXPECT_FLOAT_EQ(bar->GetChild("bar")->width(), 100);
    EXPECT_EQ(bar->GetChild("title")->text(), "50/200");
    bar->SetValue(500);
    EXPECT_FLOAT_EQ(bar->GetChild("bar")->width(), 400) << "held at full";
    bar->SetValue(0);
    // Halfway through the second the value is about 50 of 200, so the bar is near 100 wide; the
    // tolerance of 8 allows for a few frames of drift. At the end both the width and the value
    // must be exact.
    bar->TweenValue(100, 1);
    Engine::RunSeconds(0.5f);
    EXPECT_NEAR(bar->GetChild("bar")->width(), 100, 8);
    Engine::RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(bar->GetChild("bar")->width(), 200);
    EXPECT_DOUBLE_EQ(bar->value(), 100);
}

namespace {
// Stands in for a game's own loader class: it counts the urls handed to it and loads nothing. The
// count is static because the factory makes the loaders, so the test has no instance to read
// before the page exists.
class CountingLoader : public GLoader {
public:
    static int external;

protected:
    void LoadExternal() override { ++external; }
};
int CountingLoader::external = 0;
}  // namespace

TEST_F(GuiTest, LoadersShowPackageItemsAndLeaveOtherUrlsToTheirClass) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    // Must come before the page is shown, since the page's loaders are made through this extension
    // while it is built.
    UIObjectFactory::SetLoaderExtension([] { return std::make_shared<CountingLoader>(); });
    ASSERT_NE(Package("Loaders", R"({
      "Page": {"size": [1080, 1920], "children": [
        {"name": "icon", "kind": "loader", "url": "ui://Base/jinbi", "size": [200, 100], "fill": "scale", "align": "center"},
        {"name": "panel", "kind": "loader", "url": "ui://Base/Button3", "size": [600, 240], "fill": "scaleFree"}]}
    })"),
              nullptr);
    GComponent* page = Show("Loaders", "Page");
    auto* icon = dynamic_cast<CountingLoader*>(page->GetChild("icon"));
    ASSERT_NE(icon, nullptr) << "every loader is of the game's class";
    icon->SetURL("https://example.com/pic.png");
    EXPECT_EQ(CountingLoader::external, 1);
    icon->SetURL("ui://Base/nothere");
    EXPECT_EQ(CountingLoader::external, 2) << "a url naming no item is external too";
    GLoader* panel = page->GetChild("panel")->asLoader();
    ASSERT_NE(panel->component(), nullptr);
    EXPECT_NE(panel->component()->asButton(), nullptr);
    // The loader is 600 wide and "scaleFree" stretches the component to fill it, so a scale of 2
    // means the button is 300 wide by itself.
    EXPECT_FLOAT_EQ(panel->component()->scaleX(), 2);
}

namespace {

// A child whose advance runs a script: counts its own advances and may change its parent's children.
class ScriptedChild final : public GObject {
public:
    std::function<void()> onAdvance;
    int advances = 0;
    // The counter goes up before the script runs, so an advance counts even when the script
    // changes the tree.
    void Advance(float) override {
        ++advances;
        if (onAdvance) onAdvance();
    }
};

}  // namespace

TEST_F(GuiTest, AnAdvanceGoesOverTheChildrenAsTheyWereWhenItBegan) {
    auto parent = std::make_shared<GComponent>();
    auto first = std::make_shared<ScriptedChild>();
    auto second = std::make_shared<ScriptedChild>();
    auto late = std::make_shared<ScriptedChild>();
    parent->AddChild(first);
    parent->AddChild(second);
    // Counted outside the child because second is destroyed by the end of the first walk, and its
    // own advances field can no longer be read.
    int secondAdvances = 0;
    second->onAdvance = [&secondAdvances] { ++secondAdvances; };
    // The first child takes the second out, lets go of it, and brings in a new one.
    std::weak_ptr<ScriptedChild> removed = second;
    // Once the parent and the test have both let go, only the walk itself can keep second alive.
    // The new child goes in at index 0, which shifts first to index 1; a walk by live index would
    // meet first again, and the final count of 2 would catch it. The script clears itself so that
    // the next advance does not repeat it with second already empty.
    first->onAdvance = [&] {
        parent->RemoveChild(second.get());
        second.reset();
        parent->AddChildAt(late, 0);
        first->onAdvance = nullptr;
    };
    parent->Advance(0.1f);
    EXPECT_EQ(secondAdvances, 1) << "taken out during the walk, it still advances this once (and lives for it)";
    EXPECT_TRUE(removed.expired()) << "once the walk is over, nothing holds it";
    EXPECT_EQ(late->advances, 0) << "brought in during the walk, it waits for the next";
    parent->Advance(0.1f);
    EXPECT_EQ(late->advances, 1);
    EXPECT_EQ(first->advances, 2);
    EXPECT_EQ(secondAdvances, 1);
}
