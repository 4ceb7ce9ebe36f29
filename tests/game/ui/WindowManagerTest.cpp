// The window manager and the window base on the real interface: registration, the life cycle of a
// window through opening, hiding and closing, messages, stacking and lookups by path.
#include <gtest/gtest.h>

#include <map>

#include "UIFixture.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/UIConfig.h"
#include "engine/gui/UIPackage.h"
#include "engine/input/Input.h"
#include "framework/EventID.h"

using engine::Log;
using engine::gui::GComponent;
using engine::gui::GObject;

namespace {

// A window that counts its hooks and keeps the messages it gets; its content is the "Probe"
// package's "Panel".
class ProbeWindow : public BaseWindow {
public:
    explicit ProbeWindow(const std::string& name) : BaseWindow(name) {}
    // Static, so that windows made inside the registered factories reach the fixture's list
    // without being handed it. The fixture points it at its own vector in SetUp and clears it in
    // TearDown.
    inline static std::vector<std::string>* calls = nullptr;
    // Kept per window, in order of arrival; a window built anew starts with an empty list.
    std::vector<std::pair<int, WindowData>> messages;

    void HandleMessage(int msgId, const WindowData& para) override { messages.emplace_back(msgId, para); }

protected:
    // Runs at the first opening only. The content pane set here survives hiding, which is why a
    // second showing does not come back to this hook.
    void OnInit() override {
        Note("init");
        SetContentPane(createUIPage("Probe", "Panel"));
    }
    void OnShown() override { Note("shown"); }
    void OnHide() override { Note("hide"); }
    void OnClose() override { Note("close"); }

private:
    // The null check matters at teardown: the fixture clears `calls` before the manager is
    // recreated, so hooks that run after that record nothing.
    void Note(const std::string& what) {
        if (calls) calls->push_back(name + ":" + what);
    }
};

// Panel serves most of the tests. Its box covers (100, 100) to (500, 500) and is opaque, so a
// touch at (150, 150) hits it; box, inner and leaf give a path three levels deep; label is a text,
// which has no children to walk into. Framed holds a child called "frame" with a close button, a
// drag area without any shape and a content area, the parts a window picks up from its pane.
constexpr const char* kProbePackage = R"({
  "format": "dropmerge-ui-package", "version": 1, "name": "Probe",
  "components": {
    "Panel": { "size": [1080, 1920], "children": [
      { "name": "box", "kind": "component", "type": "Box", "xy": [100, 100] },
      { "name": "label", "kind": "text", "text": "hi", "xy": [0, 0], "size": [200, 60] } ] },
    "Box": { "size": [400, 400], "opaque": true, "children": [
      { "name": "inner", "kind": "component", "type": "Inner", "xy": [10, 10] } ] },
    "Inner": { "size": [100, 100], "children": [
      { "name": "leaf", "kind": "text", "text": "leaf", "size": [100, 40] } ] },
    "Framed": { "size": [1080, 1920], "children": [
      { "name": "frame", "kind": "component", "type": "Frame" } ] },
    "Frame": { "size": [600, 600], "children": [
      { "name": "closeButton", "kind": "component", "type": "CloseButton", "xy": [500, 0] },
      { "name": "dragArea", "kind": "graph", "size": [600, 80] },
      { "name": "contentArea", "kind": "component", "type": "Inner", "xy": [0, 100] } ] },
    "CloseButton": { "extends": "button", "size": [100, 100], "opaque": true, "children": [] }
  } })";

// Counts the window events on the bus, by window name.
struct WindowEvents {
    // Reading a name that was not counted yet gives 0, since operator[] adds a zero entry.
    std::map<std::string, int> opened, closed;
    // The event must carry the window's name as a string; std::get throws on any other
    // alternative.
    void OnOpen(int, const EventParam& p) { ++opened[std::get<std::string>(p)]; }
    void OnClose(int, const EventParam& p) { ++closed[std::get<std::string>(p)]; }
};

// Registers ProbeWindow under two names and listens to the window events, so a test can compare
// three records of one action: the manager's answers, the hooks in `calls` and the counts in
// `events`.
class WindowManagerTest : public UITest {
protected:
    void SetUp() override {
        // This comes first because it recreates the manager and the event bus; registrations and
        // listeners added before it would belong to the old ones.
        UITest::SetUp();
        engine::gui::UIPackage::AddPackageFromText(kProbePackage, "UI/Probe/package.json");
        ProbeWindow::calls = &calls;
        // The same class serves both names. The factory captures the pointer by value, which is
        // fine for string literals, as they live as long as the program.
        for (const char* name : {"Probe", "Other"})
            manager()->ReqisterWindowType(name, [name] { return std::make_shared<ProbeWindow>(name); });
        EventDispatcher::Singleton()->AddListener(EventID::WindowOpen,
                                                  EventAction::Bind<&WindowEvents::OnOpen>(&events));
        EventDispatcher::Singleton()->AddListener(EventID::WindowClose,
                                                  EventAction::Bind<&WindowEvents::OnClose>(&events));
    }
    void TearDown() override {
        // Cleared before the base teardown recreates the manager, so windows that go down with it
        // no longer write to the list.
        ProbeWindow::calls = nullptr;
        engine::gui::UIPackage::RemovePackage("Probe");
        UITest::TearDown();
    }
    // The cast holds because "Probe" is registered with a factory that makes a ProbeWindow. The
    // result is null while no such window exists, which callers have to rule out before using it.
    ProbeWindow* Probe() { return static_cast<ProbeWindow*>(manager()->GetWindow("Probe")); }
    GComponent* Layer(UILayer layer) { return manager()->GetLayerRoot(layer); }

    std::vector<std::string> calls;
    WindowEvents events;
};

}  // namespace

TEST_F(WindowManagerTest, InitFindsTheNineLayersAndRegistersTheWindowsWithoutMakingThem) {
    // Casting the index works because the layer values run from 0 without gaps up to
    // kUILayerCount.
    for (int i = 0; i < kUILayerCount; ++i) {
        GComponent* layer = Layer(static_cast<UILayer>(i));
        ASSERT_NE(layer, nullptr) << UILayerName(static_cast<UILayer>(i));
        EXPECT_EQ(layer->name, UILayerName(static_cast<UILayer>(i)));
        EXPECT_TRUE(layer->onStage());
    }
    // A higher layer draws above a lower one.
    GComponent* layers = Layer(UILayer::Bottom)->parent();
    // Siblings draw in child order, so the larger index ends up on top.
    EXPECT_LT(layers->GetChildIndex(Layer(UILayer::MainUI)), layers->GetChildIndex(Layer(UILayer::God)));
    for (const char* name : {"MainWindow", "AdCardWindow"}) {
        // Registration stores only the factory. Until a window is opened its layer reads as
        // Bottom, the same answer an unknown name gets.
        EXPECT_FALSE(manager()->IsWindowInit(name)) << name;
        EXPECT_EQ(manager()->GetWinLayer(name), UILayer::Bottom);
    }
    EXPECT_TRUE(manager()->CanOprScene());
    EXPECT_EQ(engine::gui::UIConfig::defaultFont, "ZYFangHuaTi");
    EXPECT_FALSE(engine::gui::UIConfig::bringWindowToFrontOnClick);
}

TEST_F(WindowManagerTest, ShowHideShowRunsInitOnceShownTwiceAndHideOnce) {
    BaseWindow* window = manager()->OpenWindow("Probe", UILayer::HUD);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShow());
    EXPECT_EQ(window->parent(), Layer(UILayer::HUD));
    manager()->HideWindow("Probe");
    // Two separate states: "init" means the window object exists and is built, "open" means it is
    // shown. Hiding ends only the second.
    EXPECT_TRUE(manager()->IsWindowInit("Probe"));
    EXPECT_FALSE(manager()->IsWindowOpen("Probe"));
    EXPECT_EQ(manager()->OpenWindow("Probe", UILayer::HUD), window) << "a hidden window is shown again, not rebuilt";
    EXPECT_EQ(calls, (std::vector<std::string>{"Probe:init", "Probe:shown", "Probe:hide", "Probe:shown"}));
    EXPECT_EQ(events.opened["Probe"], 2);
    // Hiding alone already raises the WindowClose event, though OnClose does not run.
    EXPECT_EQ(events.closed["Probe"], 1);
    EXPECT_NE(window->contentPane(), nullptr) << "the content built at init stays";
}

TEST_F(WindowManagerTest, OpeningAShownWindowOnlyRestacksItAndTakesTheNewArguments) {
    // The third argument says whether CloseAllWindow(false) may close this window. Both windows
    // start with true.
    BaseWindow* probe = manager()->OpenWindow("Probe", UILayer::HUD, true);
    manager()->OpenWindow("Other", UILayer::HUD, true);
    EXPECT_TRUE(probe->isShowing());
    EXPECT_FALSE(probe->isTop());
    calls.clear();
    // The second opening differs in layer and in the third argument, so the checks below show
    // which of the two values takes effect where.
    EXPECT_EQ(manager()->OpenWindow("Probe", UILayer::Popup, false), probe);
    EXPECT_TRUE(calls.empty()) << "OnShown must not run again";
    EXPECT_TRUE(probe->isTop());
    EXPECT_EQ(probe->parent(), Layer(UILayer::HUD)) << "a shown window stays on its layer";
    // The manager records the layer asked for last, while the window's parent is still the old
    // one; the two can differ after such a reopening.
    EXPECT_EQ(manager()->GetOpenWindowLayer("Probe"), UILayer::Popup);
    // With false, only windows whose latest opening passed true are closed: Other goes, Probe
    // stays. With true, Probe is closed as well.
    manager()->CloseAllWindow(false);
    EXPECT_TRUE(manager()->IsWindowInit("Probe")) << "its latest opening said not to close it with the rest";
    EXPECT_FALSE(manager()->IsWindowInit("Other"));
    manager()->CloseAllWindow(true);
    EXPECT_FALSE(manager()->IsWindowInit("Probe"));
}

TEST_F(WindowManagerTest, AHiddenWindowKeepsItsPlaceAndContentButNeitherDrawsNorTakesTouches) {
    BaseWindow* probe = manager()->OpenWindow("Probe", UILayer::HUD);
    manager()->OpenWindow("Other", UILayer::HUD);
    manager()->HideWindow("Probe");
    // Hiding leaves the window among its layer's children, so it keeps index 0 below Other.
    EXPECT_EQ(Layer(UILayer::HUD)->GetChildIndex(probe), 0);
    EXPECT_FALSE(probe->shown());
    // "box" is opaque at (100, 100); the other window's box lies at the same place above it.
    manager()->HideWindow("Other");
    EXPECT_FALSE(engine::gui::Stage::inst().IsPointOnUI(engine::gui::GRoot::inst()->RootToGlobal({150, 150})));
    manager()->OpenWindow("Probe", UILayer::HUD);
    // The counter-check: the same point is on the interface once Probe is shown again, so the miss
    // above came from hiding and not from a wrong position.
    EXPECT_TRUE(engine::gui::Stage::inst().IsPointOnUI(engine::gui::GRoot::inst()->RootToGlobal({150, 150})));
}

TEST_F(WindowManagerTest, ClosingAShownWindowClosesHidesAndDisposesItAndTheNextOpeningBuildsANewOne) {
    // A weak pointer, so that the test itself does not keep the window alive and `expired` can
    // tell whether the last owner let go.
    std::weak_ptr<GObject> first = manager()->OpenWindow("Probe", UILayer::HUD)->weak();
    calls.clear();
    manager()->CloseWindow("Probe");
    // OnClose runs before OnHide, and the pair raises WindowClose once, not twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"Probe:close", "Probe:hide"}));
    EXPECT_EQ(events.closed["Probe"], 1);
    EXPECT_TRUE(first.expired()) << "the registry let go of the closed window and it was disposed";
    EXPECT_EQ(manager()->GetWindow("Probe"), nullptr);
    EXPECT_EQ(manager()->GetOpenWindowSortingOrder("Probe"), -1);
    calls.clear();
    manager()->OpenWindow("Probe", UILayer::HUD);
    // "init" appears again, unlike after hiding: this is a new object with newly built content.
    EXPECT_EQ(calls, (std::vector<std::string>{"Probe:init", "Probe:shown"}));
}

TEST_F(WindowManagerTest, MessagesReachShownAndHiddenWindowsAndAreDroppedOtherwise) {
    manager()->SendWindowMessage("Probe", 1, int64_t{5});  // never opened
    manager()->OpenWindow("Probe", UILayer::HUD);
    manager()->SendWindowMessage("Probe", 2, std::string("shown"));
    manager()->HideWindow("Probe");
    manager()->SendWindowMessage("Probe", 3, true);
    // Only messages 2 and 3 arrived. Message 1 came before the first opening and was dropped, not
    // kept for later. The size is asserted first because the next lines index the vector.
    ASSERT_EQ(Probe()->messages.size(), 2u);
    EXPECT_EQ(Probe()->messages[0].first, 2);
    EXPECT_EQ(std::get<bool>(Probe()->messages[1].second), true);
    manager()->CloseWindow("Probe");
    manager()->SendWindowMessage("Probe", 4);  // closed: dropped, nothing to crash on
    manager()->SendWindowMessage("Nobody", 4);
}

TEST_F(WindowManagerTest, UnknownNamesGiveTheDefaultsAndAnUnregisteredOpeningOnlyLogs) {
    EXPECT_EQ(manager()->OpenWindow("LevelWindow", UILayer::HUD), nullptr);
    EXPECT_TRUE(Log::Contains("窗口类没有注册:LevelWindow"));
    // The two lookups have different defaults for an unknown name: MainUI here and Bottom from
    // GetWinLayer.
    EXPECT_EQ(manager()->GetOpenWindowLayer("Nobody"), UILayer::MainUI);
    EXPECT_EQ(manager()->GetWinLayer("Nobody"), UILayer::Bottom);
    EXPECT_EQ(manager()->GetOpenWindowSortingOrder("Nobody"), -1);
    // The fourth argument is the sorting order, read back below as 7; -1 stands for a window that
    // is not open.
    manager()->OpenWindow("Probe", UILayer::Popup, true, 7);
    EXPECT_EQ(manager()->GetWinLayer("Probe"), UILayer::Popup);
    EXPECT_EQ(manager()->GetOpenWindowSortingOrder("Probe"), 7);
    EXPECT_TRUE(Log::Contains("加载 cs win:Probe"));
}

TEST_F(WindowManagerTest, CanOprSceneIsFalseWhileAWindowThatBlocksTheSceneIsShown) {
    // The final false marks the window as one that does not block the scene. The fixture's windows
    // leave it out and do block, as Probe shows below.
    manager()->ReqisterWindowType(
        "Passive", [] { return std::make_shared<ProbeWindow>("Passive"); }, false);
    manager()->OpenWindow("Passive", UILayer::HUD);
    EXPECT_TRUE(manager()->CanOprScene());
    manager()->OpenWindow("Probe", UILayer::HUD);
    EXPECT_FALSE(manager()->CanOprScene());
    // A hidden window no longer blocks, even though it still exists.
    manager()->HideWindow("Probe");
    EXPECT_TRUE(manager()->CanOprScene());
}

TEST_F(WindowManagerTest, WindowChildByPathWalksFromTheContentPaneAndLogsWhereItMisses) {
    manager()->OpenWindow("Probe", UILayer::HUD);
    // The first segment names the window and the rest go down from its content pane, so the name
    // alone gives the pane itself.
    EXPECT_EQ(manager()->GetWindowChildByPath("Probe"), Probe()->contentPane());
    GObject* leaf = manager()->GetWindowChildByPath("Probe/box/inner/leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->name, "leaf");
    // GetUIObjectByPath starts at the content pane already, so its path carries no window name. A
    // path of nothing but slashes has no step to take and gives the pane.
    EXPECT_EQ(Probe()->GetUIObjectByPath("box/inner")->name, "inner");
    EXPECT_EQ(Probe()->GetUIObjectByPath("//"), Probe()->contentPane());

    struct Miss {
        const char* path;
        const char* log;
    };
    // The number in the log is the index of the segment, with the window's name as 0: in
    // "Probe/box/nothing" the miss is at 2. In "Probe/label/more" the walk ends at 1, because a
    // text cannot be entered.
    for (const Miss& miss :
         {Miss{"Nobody/box", "win is null"}, Miss{"Probe/box/nothing", "2 tempobj is null nothing 2"},
          Miss{"Probe/label/more", "1 tempobj is null"}}) {
        // Cleared for each path, so a match can only come from the lookup just made.
        Log::ClearRecent();
        EXPECT_EQ(manager()->GetWindowChildByPath(miss.path), nullptr) << miss.path;
        EXPECT_TRUE(Log::Contains(miss.log)) << miss.path;
    }
    EXPECT_EQ(manager()->GetWindowChildByPath(""), nullptr);
    // The label exists but is a sibling of the box, not its child; the walk does not search
    // elsewhere.
    EXPECT_EQ(Probe()->GetUIObjectByPath("box/label"), nullptr);
    EXPECT_TRUE(Log::Contains("不能找到ui对象,win name:Probe,:box/label"));
}

TEST_F(WindowManagerTest, AFrameGivesCloseButtonDragAreaAndContentAreaAndAPlainPaneGivesNone) {
    BaseWindow* probe = manager()->OpenWindow("Probe", UILayer::HUD);
    // Panel has no child called "frame", so all the frame's parts stay null.
    EXPECT_EQ(probe->frame(), nullptr);
    EXPECT_EQ(probe->closeButton(), nullptr);
    EXPECT_EQ(probe->dragArea(), nullptr);
    // Replacing the pane on an open window makes it look for the frame's parts again.
    probe->SetContentPane(manager()->CreateUIPage("Probe", "Framed", true));
    ASSERT_NE(probe->frame(), nullptr);
    ASSERT_NE(probe->closeButton(), nullptr);
    EXPECT_NE(probe->contentArea(), nullptr);
    ASSERT_NE(probe->dragArea(), nullptr);
    EXPECT_TRUE(probe->dragArea()->draggable());
    EXPECT_FALSE(probe->dragArea()->asGraph()->isEmpty()) << "an empty drag area is given a body to touch";
    // The click closes the window and the manager lets go of it, so `probe` must not be used after
    // this line.
    probe->closeButton()->asButton()->FireClick(false);
    EXPECT_EQ(manager()->GetWindow("Probe"), nullptr) << "the close button closes the window";
}

TEST_F(WindowManagerTest, TouchingAWindowDoesNotBringItToTheFront) {
    BaseWindow* probe = manager()->OpenWindow("Probe", UILayer::HUD);
    manager()->OpenWindow("Other", UILayer::HUD);
    // Other is hidden but keeps its place above Probe. Probe is therefore not on top, yet it is
    // the one the touch reaches.
    manager()->HideWindow("Other");
    Touch(static_cast<int>(engine::TouchPhase::Began), {150, 150});
    Touch(static_cast<int>(engine::TouchPhase::Ended), {150, 150});
    EXPECT_FALSE(probe->isTop());
    // The flag set on the window itself turns the behaviour on, so the same touch now moves Probe
    // above the hidden Other.
    probe->bringToFontOnClick = true;
    Touch(static_cast<int>(engine::TouchPhase::Began), {150, 150});
    Touch(static_cast<int>(engine::TouchPhase::Ended), {150, 150});
    EXPECT_TRUE(probe->isTop());
}

TEST_F(WindowManagerTest, AWindowWithoutARootStaysUnshownAndAPackageLoadsOnce) {
    // Built directly and not through the manager, so no layer was assigned to it; Show then logs
    // and leaves the window unshown.
    auto orphan = std::make_shared<ProbeWindow>("Orphan");
    orphan->Show();
    EXPECT_TRUE(Log::Contains("窗口root节点为空"));
    EXPECT_FALSE(orphan->isShowing());
    manager()->LoadPackage("Main");
    auto* first = engine::gui::UIPackage::GetByName("Main");
    manager()->LoadPackage("Main");
    // The same pointer: the second load kept the package already there instead of replacing it.
    EXPECT_EQ(engine::gui::UIPackage::GetByName("Main"), first);
    manager()->RemovePackage("");
    EXPECT_TRUE(Log::Contains("RemovePackage,packageName is null"));
}
