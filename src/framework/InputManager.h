#pragma once
// The one hub between the engine's input and the game: gestures from the recognisers of the
// "finger_gestures" object, pointer buttons, keys, a two-finger zoom value, and touch moves over
// named UI elements, each passed on to the handlers registered for it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gestures/Gesture.h"
#include "engine/input/KeyCode.h"
#include "framework/BoundAction.h"
#include "framework/SingletonTemplate.h"

namespace engine::gui {
class GObject;  // an element of the interface
}
using UIObject = engine::gui::GObject;

// Button index 0, 1 or 2 (the primary touch is button 0) and the pointer's screen position.
using MouseDownCallback = BoundAction<int, engine::Vector2>;
using MouseUpCallback = BoundAction<int, engine::Vector2>;
// Button, position, the "Mouse X" and "Mouse Y" axes of this frame, the frame time.
using MouseCallback = BoundAction<int, engine::Vector2, float, float, float>;
using KeyCallback = BoundAction<engine::KeyCode>;
using KeyDownCallback = BoundAction<engine::KeyCode>;
// The zoom value (-0.3 to 0.3) and the frame time.
using ZoomCallback = BoundAction<float, float>;
using OnUITouchCallBack = BoundAction<UIObject*>;

class InputManager : public SingletonTemplate<InputManager> {
public:
    using SceneDragEvent = BoundAction<const engine::DragGesture&>;
    using ScenePinchEvent = BoundAction<const engine::PinchGesture&>;
    using SceneSwipeEvtEvent = BoundAction<const engine::SwipeGesture&>;
    using SceneTapEvent = BoundAction<const engine::TapGesture&>;
    using SceneLongPressEvent = BoundAction<const engine::LongPressGesture&>;
    using Action = BoundAction<>;

    // What the hub needs from the UI package system; the UI installs it when it starts. Until then
    // no touch is over the UI and UI touch moves are only remembered.
    class UIStage {
    public:
        virtual ~UIStage() = default;
        virtual bool IsTouchOnUI() const = 0;          // the stage: the touch is over an element
        virtual UIObject* GetTouchTarget() const = 0;  // the root's touched element, or null
        virtual std::string NameOf(const UIObject* element) const = 0;
        // Calls `onMove` with the touch's screen position on every touch move over the stage; an
        // empty function stops the calls.
        virtual void ListenTouchMoves(std::function<void(engine::Vector2)> onMove) = 0;
        virtual void MoveToTouch(UIObject* element, engine::Vector2 screenPosition) = 0;
        virtual void AddToRoot(UIObject* element) = 0;
    };
    void SetUIStage(UIStage* stage);

    InputManager() = default;
    ~InputManager();

    void Init();
    void HandleInput(float deltaTime);

    void RegisterSceneDragHandle(const SceneDragEvent& handle);
    void UnRegisterSceneDragHandle(const SceneDragEvent& handle);
    void RegisterSceneDragStartHandle(const Action& handle);
    void UnRegisterSceneDragStartHandle(const Action& handle);
    void RegisterSceneDragEndHandle(const Action& handle);
    void UnRegisterSceneDragEndHandle(const Action& handle);
    void RegisterSceneTapHandle(const SceneTapEvent& handle);
    void UnRegisterSceneTapHandle(const SceneTapEvent& handle);
    void RegisterSceneLongPressHandle(const SceneLongPressEvent& handle);
    void UnRegisterSceneLongPressHandle(const SceneLongPressEvent& handle);
    void RegisterScenePinchHandle(const ScenePinchEvent& handle) { pinchEvt.push_back(handle); }
    void UnRegisterScenePinchHandle(const ScenePinchEvent& handle);
    void RegisterSceneSwipeHandle(const SceneSwipeEvtEvent& handle) { swipeEvt.push_back(handle); }
    void UnRegisterSceneSwipeHandle(const SceneSwipeEvtEvent& handle);
    void RegisterMouseDownHandle(const MouseDownCallback& handle) { onMouseDown.push_back(handle); }
    void UnRegisterMouseDownHandle(const MouseDownCallback& handle);
    void RegisterMouseHandle(const MouseCallback& handle) { onMouse.push_back(handle); }
    void UnRegisterMouseHandle(const MouseCallback& handle);
    void RegisterMouseUpHandle(const MouseUpCallback& handle) { onMouseUp.push_back(handle); }
    void UnRegisterMouseUpHandle(const MouseUpCallback& handle);
    void RegisterKeyHandle(const KeyCallback& handle) { onKey.push_back(handle); }
    void UnRegisterKeyHandle(const KeyCallback& handle);
    void RegisterKeyDownHandle(const KeyDownCallback& handle) { onKeyDown.push_back(handle); }
    void UnRegisterKeyDownHandle(const KeyDownCallback& handle);
    void RegisterZoomHandle(const ZoomCallback& handle) { onZoom.push_back(handle); }
    void UnRegisterZoomHandle(const ZoomCallback& handle);
    void RegisterUITouchMoveHandle(const std::string& keyWord, const OnUITouchCallBack& handle);
    void UnRegisterUITouchMoveHandle(const std::string& keyWord, const OnUITouchCallBack& handle);
    void RegisterTouchFollow(UIObject* element);
    void UnRegisterTouchFollow() { uiFollowObj = nullptr; }

    // Calls the pointer-pressed handlers with button 0 at `pos`, as if the pointer went down there.
    void SendMouseDown(engine::Vector2 pos);
    engine::Vector3 MousePosition() const;
    bool IsTouchUI() const;
    UIObject* GetUITouchTarget() const;
    void setPinchFalse() { isPinch = false; }
    bool IsKeyMove() const { return false; }

    bool isInit = false;
    bool isDrap = false;
    bool isPinch = false;
    bool isPinchBeginOnUI = false;
    std::vector<engine::KeyCode> keyList;
    float newDistance = 0, oldDistance = 0;
    float scrollValue = 0;
    std::vector<std::string> uiNameKeyWords;
    std::vector<std::vector<OnUITouchCallBack>> uiTouchCallBacks;
    bool RegisterUITouch = false;
    UIObject* OldTouchObj = nullptr;
    UIObject* uiFollowObj = nullptr;

private:
    // Gesture reports from the recognisers.
    void OnDrag(const engine::DragGesture& gesture);
    void OnPinch(const engine::PinchGesture& gesture);
    void OnTap(const engine::TapGesture& gesture);
    void OnLongPress(const engine::LongPressGesture& gesture);
    void OnSwipe(const engine::SwipeGesture& gesture);
    template <class Recognizer, class G>
    void Subscribe(void (InputManager::*report)(const G&));

    void PollMouse(float deltaTime);
    void PollZoom(float deltaTime);
    void PollKeys();
    void OnUITouchMove(engine::Vector2 position);
    void AttachStage();

    std::vector<SceneDragEvent> drapEvt;
    std::vector<Action> drapStartEvt;
    std::vector<Action> drapEndEvt;
    std::vector<ScenePinchEvent> pinchEvt;
    std::vector<SceneSwipeEvtEvent> swipeEvt;
    std::vector<SceneTapEvent> tapEvt;
    std::vector<SceneLongPressEvent> longPressEvt;
    std::vector<MouseDownCallback> onMouseDown;
    std::vector<MouseCallback> onMouse;
    std::vector<MouseUpCallback> onMouseUp;
    std::vector<KeyCallback> onKey;
    std::vector<KeyDownCallback> onKeyDown;
    std::vector<ZoomCallback> onZoom;

    UIStage* uiStage = nullptr;
    std::vector<std::function<void()>> unsubscribe;  // from the recognisers, when the hub goes
};
