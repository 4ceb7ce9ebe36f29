/*
 * Drives the input hub with simulated touches and keys and checks which registered handlers it
 * calls, in what order and how often. A test registers methods of a Recorder, queues touches, and
 * runs frames; in each frame the Pump component lets the hub handle the input, and the recorders
 * append to one shared log. Because that log is shared, its order also shows the order between
 * different handlers. FakeStage stands in for the UI layer, so a test decides what lies under the
 * touch and can fire touch moves by hand. The hub must be initialised before it reacts to any
 * input.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "boot/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gestures/GestureComponents.h"
#include "engine/resources/Resources.h"
#include "framework/InputManager.h"
#include "tests/engine/input/InputFixture.h"

using engine::DragGesture;
using engine::GesturePhase;
using engine::Log;
using engine::Vector2;

namespace {

// UI elements are opaque to the hub: these tests use addresses with names.
struct Element {
    std::string name;
    // The result is only an address to pass around and must never be dereferenced as a UIObject.
    // The Element has to outlive every use of it.
    UIObject* get() { return reinterpret_cast<UIObject*>(this); }
};
// Valid only for pointers that came from Element::get(), since it casts them straight back.
const std::string& NameOf(const UIObject* element) {
    return reinterpret_cast<const Element*>(element)->name;
}

// Pumps the hub once a frame, as the bootstrap does.
class Pump : public engine::Component {
public:
    // The singleton is fetched every frame, so a pump made earlier also drives a hub that a test
    // has recreated since.
    void Update() override { InputManager::Singleton()->HandleInput(engine::Time::deltaTime()); }
};

// A stage whose touch target and "over the UI" answer the test sets.
class FakeStage : public InputManager::UIStage {
public:
    bool overUI = false;
    UIObject* target = nullptr;
    // Holds the hub's move listener, which tests call directly. It becomes empty again when the
    // hub withdraws its listener.
    std::function<void(Vector2)> onMove;
    std::vector<std::pair<UIObject*, Vector2>> followed;
    bool IsTouchOnUI() const override { return overUI; }
    UIObject* GetTouchTarget() const override { return target; }
    // The leading :: selects the free function; without it the name would resolve to this member.
    std::string NameOf(const UIObject* element) const override { return ::NameOf(element); }
    void ListenTouchMoves(std::function<void(Vector2)> listener) override { onMove = std::move(listener); }
    void MoveToTouch(UIObject* element, Vector2 at) override { followed.emplace_back(element, at); }
    void AddToRoot(UIObject*) override {}
};

// Writes down every call it gets, tagged with its name.
struct Recorder {
    // Handlers are bound to the recorder's address, so a recorder must stay in place for as long
    // as it is registered.
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    std::vector<std::string>* log;
    std::string tag;
    void OnDragStart() { log->push_back(tag + ":start"); }
    void OnDragEnd() { log->push_back(tag + ":end"); }
    void OnDrag(const DragGesture& g) {
        // The suffix separates the first report of a drag from the ones that follow it.
        log->push_back(tag + ":drag" + (g.phase == GesturePhase::Started ? "-started" : ""));
    }
    void OnTap(const engine::TapGesture&) { log->push_back(tag + ":tap"); }
    void OnMouseDown(int id, Vector2) { log->push_back(tag + ":down" + std::to_string(id)); }
    void OnMouseUp(int id, Vector2) { log->push_back(tag + ":up" + std::to_string(id)); }
    void OnKeyDown(engine::KeyCode key) { log->push_back(tag + ":key " + std::string(engine::KeyCodeName(key))); }
    // Values go to a separate numeric list instead of the text log, so they can be compared as
    // floats.
    void OnZoom(float value, float) { zoom.push_back(value); }
    void OnUITouch(UIObject* element) { log->push_back(tag + ":" + NameOf(element)); }
    std::vector<float> zoom;
};

class InputManagerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Gesture components are registered before Init, because Init loads the finger_gestures
        // object.
        engine::RegisterGestureComponents();
        ResetGameManagers();
        hub().Init();
        engine::GameObject::Create("Launch")->AddComponent<Pump>();
        hub().SetUIStage(&stage);
    }
    void TearDown() override {
        // Runs before the base teardown and while stage and level, whose addresses the hub was
        // given, still exist.
        ResetGameManagers();
        InputTest::TearDown();
    }
    static InputManager& hub() { return *InputManager::Singleton(); }

    FakeStage stage;
    std::vector<std::string> log;
    Recorder level{&log, "level"};
};

using Log_ = std::vector<std::string>;

}  // namespace

TEST_F(InputManagerTest, ADragCallsStartThenDragWithTheStartedReportAndTheEndCallsOnlyEnd) {
    hub().RegisterSceneDragStartHandle(InputManager::Action::Bind<&Recorder::OnDragStart>(&level));
    hub().RegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Recorder::OnDrag>(&level));
    // A repeated drag handler is ignored, but the repeated mouse-down handler below is kept and
    // called twice per press.
    hub().RegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Recorder::OnDrag>(&level));
    hub().RegisterSceneDragEndHandle(InputManager::Action::Bind<&Recorder::OnDragEnd>(&level));
    hub().RegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    hub().RegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    hub().RegisterMouseUpHandle(MouseUpCallback::Bind<&Recorder::OnMouseUp>(&level));

    Down(1, 500, 900);
    Frame();
    Move(1, 600, 900);
    Frame();
    Move(1, 700, 900);
    Frame();
    Up(1, 700, 900);
    Frame();
    // The first move gives both the start call and the started report, the second a plain drag.
    // Lifting the finger gives the end call and then the pointer-up, with no further drag report.
    // Touch 1 reaches the pointer handlers as id 0.
    EXPECT_EQ(log, (Log_{"level:down0", "level:down0", "level:start", "level:drag-started", "level:drag", "level:end",
                         "level:up0"}));
    EXPECT_FALSE(hub().isDrap);

    log.clear();
    // Removes one of the two registrations, so the next press is logged once. The drag handler had
    // only one, so its second removal below finds nothing and must do no harm.
    hub().UnRegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    hub().UnRegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Recorder::OnDrag>(&level));
    hub().UnRegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Recorder::OnDrag>(&level));  // not there
    Down(1, 500, 900);
    Frame();
    Move(1, 600, 900);
    Frame();
    EXPECT_EQ(log, (Log_{"level:down0", "level:start"}));
}

TEST_F(InputManagerTest, DragsDoNotMoveAnythingDuringAPinchAndForAMomentAfterIt) {
    hub().RegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Recorder::OnDrag>(&level));
    Down(1, 400, 900);
    Frame();
    Move(1, 300, 900);  // the drag starts
    Frame();
    Down(2, 700, 900);
    Frame();
    Move(2, 800, 900);  // the pinch starts
    Frame();
    EXPECT_TRUE(hub().isPinch);
    // The first finger moves while the pinch is on, so no drag is reported although its drag began
    // earlier.
    Move(1, 250, 900);
    Frame();
    Up(2, 800, 900);  // the pinch ends
    Frame();
    // Taken in unscaled time just after the frame in which the pinch ended; the wait below is
    // measured from here.
    const float endedAt = engine::Time::unscaledTime();
    EXPECT_EQ(log, (Log_{"level:drag-started"}));

    Move(1, 200, 900);
    Frame();
    EXPECT_EQ(log.size(), 1u);
    // Runs out what is left of the 0.15 seconds, plus 0.02 to land clearly past it. If the frame
    // since then took 0.02, this runs 0.15 seconds more.
    engine::Engine::RunSeconds(0.15f - (engine::Time::unscaledTime() - endedAt) + 0.02f);
    EXPECT_FALSE(hub().isPinch);
    Move(1, 150, 900);
    Frame();
    // The finger never lifted, so the same drag goes on: a plain report follows, not a second
    // started one.
    EXPECT_EQ(log, (Log_{"level:drag-started", "level:drag"}));
}

TEST_F(InputManagerTest, ATapOverTheUIReachesNoTapHandlerButThePressStillReachesThePointerHandlers) {
    hub().RegisterSceneTapHandle(InputManager::SceneTapEvent::Bind<&Recorder::OnTap>(&level));
    hub().RegisterSceneTapHandle(InputManager::SceneTapEvent::Bind<&Recorder::OnTap>(&level));
    hub().RegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    // The order matters for the expected log: the pass over the UI gives only a press, the second
    // a press and a tap. The tap handler is registered twice but called once.
    for (bool overUI : {true, false}) {
        stage.overUI = overUI;
        Down(1, 540, 100);
        Frame();
        Up(1, 540, 100);
        Frame();
    }
    EXPECT_EQ(log, (Log_{"level:down0", "level:down0", "level:tap"}));
}

TEST_F(InputManagerTest, ASecondFingerNeverDropsWhileMultiTouchIsOff) {
    engine::Input::SetMultiTouchEnabled(false);
    hub().RegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Recorder::OnDrag>(&level));
    hub().RegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    hub().RegisterMouseUpHandle(MouseUpCallback::Bind<&Recorder::OnMouseUp>(&level));
    Down(1, 500, 900);
    Frame();
    Down(2, 100, 100);
    // Far enough to count as a drag if the second finger were heard; its press, move and release
    // all leave the log unchanged.
    Move(2, 400, 100);
    Frame();
    Up(2, 400, 100);
    Frame();
    EXPECT_EQ(log, (Log_{"level:down0"}));
    Move(1, 700, 900);
    Frame();
    Up(1, 700, 900);
    Frame();
    // The first finger's touch survives the ignored one: its move still starts a drag and its
    // release is still reported.
    EXPECT_EQ(log, (Log_{"level:down0", "level:drag-started", "level:up0"}));
}

TEST_F(InputManagerTest, ZoomFollowsTheChangeOfGapBetweenTwoFingers) {
    struct Case {
        // The new gap between the fingers in pixels. Both share one y and the first stays at x =
        // 100, so the second goes to 100 + to.
        float to;
        float zoom;
    };
    // The gap starts at 400 - 100 = 300. Closing to 290 is a change of -10 and gives -0.1; opening
    // to 350 is a change of 50 and gives 0.3, not the 0.5 that the same rate would give.
    for (Case c : {Case{350, 0.3f}, Case{290, -0.1f}}) {
        SCOPED_TRACE(c.to);
        Recorder zoomer{&log, "zoom"};
        hub().RegisterZoomHandle(ZoomCallback::Bind<&Recorder::OnZoom>(&zoomer));
        Down(1, 100, 500);
        Down(2, 400, 500);
        Frame();  // the first two-finger frame measures from here
        Move(2, 100 + c.to, 500);
        Frame();
        Frame();  // still fingers pass the last value again
        Up(1, 100, 500);
        Up(2, 100 + c.to, 500);
        Frame();
        Frame();
        // Five frames give five calls, so the handler also runs in frames without two fingers
        // down. The count is asserted because the lines below index into the list.
        ASSERT_EQ(zoomer.zoom.size(), 5u);
        EXPECT_FLOAT_EQ(zoomer.zoom[0], 0);
        EXPECT_FLOAT_EQ(zoomer.zoom[1], c.zoom);
        EXPECT_FLOAT_EQ(zoomer.zoom[2], c.zoom);
        EXPECT_FLOAT_EQ(zoomer.zoom[4], 0);
        // zoomer dies at the end of each pass, so the hub must let go of it before then.
        hub().UnRegisterZoomHandle(ZoomCallback::Bind<&Recorder::OnZoom>(&zoomer));
    }
}

TEST_F(InputManagerTest, KeyPressesReachKeyHandlersOnce) {
    hub().RegisterKeyDownHandle(KeyDownCallback::Bind<&Recorder::OnKeyDown>(&level));
    input().KeyDown(engine::KeyCode::Escape);
    Frame();
    // No release was sent, so this frame shows that a key still held is not reported as a new
    // press.
    Frame();
    EXPECT_EQ(log, (Log_{"level:key Escape"}));
}

TEST_F(InputManagerTest, TouchMovesOverUIElementsRunTheHandlersOfEveryMatchingKeywordInOrder) {
    Element both{"btn_skin_shop"}, shopOnly{"shop_panel"}, other{"title"};
    Recorder shop{&log, "shop"}, skin{&log, "skin"};
    // "skin" is registered first although it sorts after "shop", so the expected log shows
    // registration order and not alphabetical order.
    hub().RegisterUITouchMoveHandle("skin", OnUITouchCallBack::Bind<&Recorder::OnUITouch>(&skin));
    hub().RegisterUITouchMoveHandle("shop", OnUITouchCallBack::Bind<&Recorder::OnUITouch>(&shop));
    // The hub gives the stage its listener when a keyword handler is registered. Calling an empty
    // std::function would throw, hence the assert.
    ASSERT_TRUE(stage.onMove);
    EXPECT_TRUE(hub().RegisterUITouch);

    // Keywords match as parts of the element's name. The first step calls both handlers, the
    // repeat of the same element calls none, "title" matches nothing, and "shop_panel" calls only
    // shop.
    for (Element* target : {&both, &both, &other, &shopOnly}) {
        stage.target = target->get();
        stage.onMove({10, 10});
    }
    EXPECT_EQ(log, (Log_{"skin:btn_skin_shop", "shop:btn_skin_shop", "shop:shop_panel"}));

    hub().UnRegisterUITouchMoveHandle("skin", OnUITouchCallBack::Bind<&Recorder::OnUITouch>(&skin));
    hub().UnRegisterUITouchMoveHandle("shop", OnUITouchCallBack::Bind<&Recorder::OnUITouch>(&shop));
    // With the last keyword handler gone, the hub withdraws its listener and also forgets the
    // element it last saw.
    EXPECT_FALSE(stage.onMove);
    EXPECT_FALSE(hub().RegisterUITouch);
    EXPECT_EQ(hub().OldTouchObj, nullptr);
}

TEST_F(InputManagerTest, AFollowElementMovesWithTouchMovesWhileWatchersAreRegistered) {
    Element finger{"finger"};
    Recorder any{&log, "any"};
    hub().RegisterTouchFollow(finger.get());
    // Registered so that the stage receives a move listener at all. Its own handler stays silent
    // here, because the stage's target is null.
    hub().RegisterUITouchMoveHandle("x", OnUITouchCallBack::Bind<&Recorder::OnUITouch>(&any));
    stage.onMove({20, 30});
    hub().UnRegisterTouchFollow();
    // The watcher is still registered, so the listener can be called, but nothing follows any
    // more: only the move to (20, 30) is recorded.
    stage.onMove({40, 50});
    ASSERT_EQ(stage.followed.size(), 1u);
    EXPECT_EQ(stage.followed[0].second, Vector2(20, 30));
}

TEST_F(InputManagerTest, SendMouseDownActsAsAPressOfButtonZeroOrSaysThereIsNoHandler) {
    hub().SendMouseDown({1, 2});
    // With no handler registered the call only logs a message; the same call after registering
    // arrives as a press with id 0.
    EXPECT_TRUE(Log::Contains("onMouseDown is null"));
    hub().RegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    hub().SendMouseDown({1, 2});
    EXPECT_EQ(log, (Log_{"level:down0"}));
}

TEST_F(InputManagerTest, WithoutTheGestureObjectPointersStillWorkAndGesturesAreSilent) {
    engine::Engine::Shutdown();
    InputManager::Recreate();
    const auto roots = engine::Resources::Roots();
    // Only the test's own data directory remains as a root, and the cache is cleared so that an
    // already loaded gesture object cannot be returned. The old roots come back right after Init,
    // the only step meant to fail.
    engine::Resources::SetRoots({dataDir});
    engine::Resources::ClearCache();
    hub().Init();
    engine::Resources::SetRoots(roots);
    EXPECT_TRUE(Log::Contains("load res error:finger_gestures"));
    engine::GameObject::Create("Launch")->AddComponent<Pump>();
    hub().RegisterSceneDragStartHandle(InputManager::Action::Bind<&Recorder::OnDragStart>(&level));
    hub().RegisterMouseUpHandle(MouseUpCallback::Bind<&Recorder::OnMouseUp>(&level));
    Down(1, 500, 900);
    Frame();
    Move(1, 800, 900);
    Up(1, 800, 900);
    Frame();
    // A move of 300 pixels would normally start a drag, but the start handler stays silent while
    // the release still arrives.
    EXPECT_EQ(log, (Log_{"level:up0"}));
}

TEST_F(InputManagerTest, NothingIsPolledBeforeInit) {
    // Replaces the hub that SetUp initialised. The pump keeps calling HandleInput on the new one,
    // so the empty log comes from the absent Init and not from a lack of frames.
    InputManager::Recreate();
    hub().RegisterMouseDownHandle(MouseDownCallback::Bind<&Recorder::OnMouseDown>(&level));
    Down(1, 500, 900);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(hub().keyList.empty());
}
