/*
 * Collects input from three sources and passes it to registered handlers. Recognisers push
 * gestures into the On... methods after Init has subscribed to them; HandleInput polls mouse, zoom
 * and keys each frame; and the UI stage pushes touch moves once a keyword is registered. Drag and
 * pinch share state, so that drag moves are held back during a pinch and shortly after it. Taps,
 * long presses and swipes are dropped while the touch is over the UI. Handler lists are copied
 * before they are called, so handlers may change them.
 */
#include "framework/InputManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gestures/DragRecognizer.h"
#include "engine/gestures/GestureSystem.h"
#include "engine/gestures/LongPressRecognizer.h"
#include "engine/gestures/PinchRecognizer.h"
#include "engine/gestures/SwipeRecognizer.h"
#include "engine/gestures/TapRecognizer.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "framework/CoroutineManager.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Removes one occurrence; a handler that is not there changes nothing.
template <class Handler>
void RemoveOne(std::vector<Handler>& list, const Handler& handle) {
    auto it = std::find(list.begin(), list.end(), handle);
    if (it != list.end()) list.erase(it);
}

// Holds a handler at most once: a second registration moves it to the end.
template <class Handler>
void AddOnce(std::vector<Handler>& list, const Handler& handle) {
    RemoveOne(list, handle);
    list.push_back(handle);
}

// Handlers may register or unregister while they are called: call the list as it was.
template <class Handler, class... Args>
void CallAll(const std::vector<Handler>& list, const Args&... args) {
    auto handlers = list;
    for (auto& handler : handlers) handler(args...);
}

constexpr int kButtons = 3;
constexpr float kPinchSettleSeconds = 0.15f;

}  // namespace

// The recognisers and the stage hold callbacks that capture this hub, so both must be told to stop
// before it goes.
InputManager::~InputManager() {
    for (auto& stop : unsubscribe) stop();
    if (RegisterUITouch && uiStage) uiStage->ListenTouchMoves({});
}

// Call it once, as each call adds another set of subscriptions. The prefab is instantiated first
// because Subscribe looks for live recognisers. If it can't be loaded, the error is logged and
// polling still works, since isInit is already set.
void InputManager::Init() {
    isInit = true;
    // The recognisers serve the hub for the whole run, across scene loads.
    // Built here rather than through ResHelper, which sits on the floor above the framework.
    auto prefab = engine::Resources::LoadPrefab("finger_gestures");
    if (engine::GameObject* gestures = prefab ? engine::Instantiate(*prefab) : nullptr) {
        gestures->name = "finger_gestures";
        engine::DontDestroyOnLoad(gestures);
    } else {
        engine::Log::Error("load res error:finger_gestures");
    }
    Subscribe<engine::DragRecognizer>(&InputManager::OnDrag);
    Subscribe<engine::PinchRecognizer>(&InputManager::OnPinch);
    Subscribe<engine::TapRecognizer>(&InputManager::OnTap);
    Subscribe<engine::LongPressRecognizer>(&InputManager::OnLongPress);
    Subscribe<engine::SwipeRecognizer>(&InputManager::OnSwipe);
}

template <class Recognizer, class G>
void InputManager::Subscribe(void (InputManager::*report)(const G&)) {
    // A recogniser that isn't found is skipped without a message; its gesture is then never
    // reported.
    Recognizer* recognizer = engine::FindRecognizer<Recognizer>();
    if (!recognizer) return;
    int id = recognizer->AddListener([this, report](const G& gesture) { (this->*report)(gesture); });
    // The recogniser may be destroyed before the hub, so the stop function holds a Ref and checks
    // it instead of keeping a raw pointer.
    engine::Ref<Recognizer> alive(recognizer);
    unsubscribe.push_back([alive, id] {
        if (alive) alive->RemoveListener(id);
    });
}

// ---- Gesture reports ----

void InputManager::OnDrag(const engine::DragGesture& gesture) {
    // The Started report goes on to the last line, so drag handlers also receive it after the
    // start handlers, unless a pinch is active.
    if (gesture.phase == engine::GesturePhase::Started) {
        isDrap = true;
        CallAll(drapStartEvt);
    }
    if (gesture.phase == engine::GesturePhase::Ended) {
        // End handlers run only if a start was seen, and while isDrap is still true. A pinch holds
        // back the moves but not the start and end calls.
        if (isDrap) CallAll(drapEndEvt);
        isDrap = false;
        return;
    }
    if (isDrap && !isPinch) CallAll(drapEvt, gesture);
}

void InputManager::OnPinch(const engine::PinchGesture& gesture) {
    // Started also falls through and is reported to the pinch handlers, whereas Ended is not
    // passed on.
    if (gesture.phase == engine::GesturePhase::Started) {
        isPinchBeginOnUI = false;
        isPinch = true;
    }
    if (gesture.phase == engine::GesturePhase::Ended) {
        isPinchBeginOnUI = false;
        // Drags stay still a moment longer, so lifting the fingers does not fling anything.
        CoroutineManager::Singleton()->DelayedCall(kPinchSettleSeconds, [this] { setPinchFalse(); });
        return;
    }
    // While this flag is set, pinch reports are dropped; the next Started or Ended clears it.
    if (isPinchBeginOnUI) return;
    // Set again on each report, because the delayed reset of an earlier pinch can fire during a
    // new one that began within kPinchSettleSeconds.
    isPinch = true;
    CallAll(pinchEvt, gesture);
}

// The UI check happens at the time of the report. With no stage installed, IsTouchUI is false and
// every tap gets through.
void InputManager::OnTap(const engine::TapGesture& gesture) {
    if (!IsTouchUI()) CallAll(tapEvt, gesture);
}

void InputManager::OnLongPress(const engine::LongPressGesture& gesture) {
    if (!IsTouchUI()) CallAll(longPressEvt, gesture);
}

void InputManager::OnSwipe(const engine::SwipeGesture& gesture) {
    if (!IsTouchUI()) CallAll(swipeEvt, gesture);
}

// ---- Per-frame polling ----

void InputManager::HandleInput(float deltaTime) {
    // Before Init nothing is polled, though handlers can already be registered.
    if (!isInit) return;
    // Filled on the first poll; a list that already has keys is kept, and only those keys are then
    // checked.
    if (keyList.empty()) keyList = engine::AllKeyCodes();
    PollMouse(deltaTime);
    PollZoom(deltaTime);
    PollKeys();
}

void InputManager::PollMouse(float deltaTime) {
    const Vector2 position(Input::mousePosition());
    // The axes are read once, so all buttons held in this frame report the same movement.
    // Held-button handlers are called before the pressed and released ones.
    if (!onMouse.empty()) {
        const float x = Input::GetAxis("Mouse X"), y = Input::GetAxis("Mouse Y");
        for (int button = 0; button < kButtons; ++button)
            if (Input::GetMouseButton(button)) CallAll(onMouse, button, position, x, y, deltaTime);
    }
    if (!onMouseDown.empty())
        for (int button = 0; button < kButtons; ++button)
            if (Input::GetMouseButtonDown(button)) CallAll(onMouseDown, button, position);
    if (!onMouseUp.empty())
        for (int button = 0; button < kButtons; ++button)
            if (Input::GetMouseButtonUp(button)) CallAll(onMouseUp, button, position);
}

// Turns the change in finger distance into a zoom value. From 200 to 220 pixels gives 20 / 100 =
// 0.2; from 200 to 260 gives 0.6, clamped to 0.3. Fingers moving together give negative values.
void InputManager::PollZoom(float deltaTime) {
    if (onZoom.empty()) return;
    if (Input::touchCount() == 2) {
        const engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        const float distance = Vector2::Distance(a.position, b.position);
        // Zero marks that no two-finger touch is being measured.
        if (oldDistance == 0) {
            // A new two-finger touch: measure from here, not from nothing.
            oldDistance = newDistance = distance;
        } else if (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved) {
            newDistance = distance;
            scrollValue = engine::Mathf::Clamp((newDistance - oldDistance) / 100.0f, -0.3f, 0.3f);
            // Makes the next value relative to this frame and not to the start of the touch. If
            // neither finger moves, scrollValue keeps its last value.
            oldDistance = newDistance;
        }
    } else {
        // Any other number of touches ends the measurement, so the next pair starts afresh without
        // a jump.
        newDistance = oldDistance = 0;
        scrollValue = 0;
    }
    // Called every frame, also with 0, so handlers see the zoom come to rest.
    CallAll(onZoom, scrollValue, deltaTime);
}

void InputManager::PollKeys() {
    // The anyKeyDown test avoids walking the whole key list in frames without a new key.
    if (!onKeyDown.empty() && Input::anyKeyDown())
        for (engine::KeyCode key : keyList)
            if (Input::GetKeyDown(key)) CallAll(onKeyDown, key);
    if (!onKey.empty() && Input::anyKey())
        for (engine::KeyCode key : keyList)
            if (Input::GetKey(key)) CallAll(onKey, key);
}

// ---- Registration ----

void InputManager::RegisterSceneDragHandle(const SceneDragEvent& handle) {
    // Registering the same drag handler again moves it to the end instead of calling it twice; the
    // start, end, tap and long-press lists work the same way.
    AddOnce(drapEvt, handle);
}
void InputManager::UnRegisterSceneDragHandle(const SceneDragEvent& handle) {
    RemoveOne(drapEvt, handle);
}
void InputManager::RegisterSceneDragStartHandle(const Action& handle) {
    AddOnce(drapStartEvt, handle);
}
void InputManager::UnRegisterSceneDragStartHandle(const Action& handle) {
    RemoveOne(drapStartEvt, handle);
}
void InputManager::RegisterSceneDragEndHandle(const Action& handle) {
    AddOnce(drapEndEvt, handle);
}
void InputManager::UnRegisterSceneDragEndHandle(const Action& handle) {
    RemoveOne(drapEndEvt, handle);
}
void InputManager::RegisterSceneTapHandle(const SceneTapEvent& handle) {
    AddOnce(tapEvt, handle);
}
void InputManager::UnRegisterSceneTapHandle(const SceneTapEvent& handle) {
    RemoveOne(tapEvt, handle);
}
void InputManager::RegisterSceneLongPressHandle(const SceneLongPressEvent& handle) {
    AddOnce(longPressEvt, handle);
}
void InputManager::UnRegisterSceneLongPressHandle(const SceneLongPressEvent& handle) {
    RemoveOne(longPressEvt, handle);
}
// Pinch handlers are appended without a duplicate check, so one registered twice is called twice
// and needs two removals. The same holds for swipe, mouse, key and zoom handlers.
void InputManager::UnRegisterScenePinchHandle(const ScenePinchEvent& handle) {
    RemoveOne(pinchEvt, handle);
}
void InputManager::UnRegisterSceneSwipeHandle(const SceneSwipeEvtEvent& handle) {
    RemoveOne(swipeEvt, handle);
}
void InputManager::UnRegisterMouseDownHandle(const MouseDownCallback& handle) {
    RemoveOne(onMouseDown, handle);
}
void InputManager::UnRegisterMouseHandle(const MouseCallback& handle) {
    RemoveOne(onMouse, handle);
}
void InputManager::UnRegisterMouseUpHandle(const MouseUpCallback& handle) {
    RemoveOne(onMouseUp, handle);
}
void InputManager::UnRegisterKeyHandle(const KeyCallback& handle) {
    RemoveOne(onKey, handle);
}
void InputManager::UnRegisterKeyDownHandle(const KeyDownCallback& handle) {
    RemoveOne(onKeyDown, handle);
}
void InputManager::UnRegisterZoomHandle(const ZoomCallback& handle) {
    RemoveOne(onZoom, handle);
}

// ---- Pointer and UI queries ----

void InputManager::SendMouseDown(Vector2 pos) {
    if (onMouseDown.empty()) {
        engine::Log::Error("onMouseDown is null");
        return;
    }
    CallAll(onMouseDown, 0, pos);
}

engine::Vector3 InputManager::MousePosition() const {
    return Input::mousePosition();
}

bool InputManager::IsTouchUI() const {
    return uiStage && uiStage->IsTouchOnUI();
}

UIObject* InputManager::GetUITouchTarget() const {
    return uiStage ? uiStage->GetTouchTarget() : nullptr;
}

// ---- UI touch moves ----

void InputManager::SetUIStage(UIStage* stage) {
    if (RegisterUITouch && uiStage) uiStage->ListenTouchMoves({});
    RegisterUITouch = false;
    uiStage = stage;
    if (!uiNameKeyWords.empty()) AttachStage();
}

void InputManager::AttachStage() {
    // RegisterUITouch ensures that the stage is given one listener however many keywords are
    // registered.
    if (RegisterUITouch || !uiStage) return;
    uiStage->ListenTouchMoves([this](Vector2 position) { OnUITouchMove(position); });
    RegisterUITouch = true;
}

// uiNameKeyWords and uiTouchCallBacks run in parallel: the handlers of keyword i are in list i. A
// new keyword must therefore extend both, and a known one only adds to its list.
void InputManager::RegisterUITouchMoveHandle(const std::string& keyWord, const OnUITouchCallBack& handle) {
    auto known = std::find(uiNameKeyWords.begin(), uiNameKeyWords.end(), keyWord);
    if (known != uiNameKeyWords.end()) {
        uiTouchCallBacks[static_cast<size_t>(known - uiNameKeyWords.begin())].push_back(handle);
    } else {
        uiNameKeyWords.push_back(keyWord);
        uiTouchCallBacks.push_back({handle});
    }
    AttachStage();
}

void InputManager::UnRegisterUITouchMoveHandle(const std::string& keyWord, const OnUITouchCallBack& handle) {
    auto known = std::find(uiNameKeyWords.begin(), uiNameKeyWords.end(), keyWord);
    if (known == uiNameKeyWords.end()) return;
    // Taken before the erase below, which invalidates the iterator but not the index.
    const auto index = known - uiNameKeyWords.begin();
    auto& handlers = uiTouchCallBacks[static_cast<size_t>(index)];
    RemoveOne(handlers, handle);
    // Both entries go together, or later keywords would be paired with the wrong handlers.
    if (handlers.empty()) {
        uiNameKeyWords.erase(known);
        uiTouchCallBacks.erase(uiTouchCallBacks.begin() + index);
    }
    // With the last keyword gone, the stage stops reporting. Forgetting OldTouchObj lets a later
    // registration report the same element again.
    if (!uiNameKeyWords.empty()) return;
    if (RegisterUITouch && uiStage) uiStage->ListenTouchMoves({});
    OldTouchObj = nullptr;
    RegisterUITouch = false;
}

// Reached only through the listener AttachStage installs, so a stage is present. The followed
// element moves on every report, before the target is examined.
void InputManager::OnUITouchMove(Vector2 position) {
    if (uiFollowObj) uiStage->MoveToTouch(uiFollowObj, position);
    UIObject* target = GetUITouchTarget();
    // Handlers hear of an element once, not on every move across it. Passing over empty space
    // keeps OldTouchObj, so returning to the same element gives no new call.
    if (!target || target == OldTouchObj) return;
    const std::string name = uiStage->NameOf(target);
    // Handlers may change the lists: walk a copy.
    const auto keyWords = uiNameKeyWords;
    const auto callBacks = uiTouchCallBacks;
    for (size_t i = 0; i < keyWords.size(); ++i) {
        // Matches any part of the name: "item_3" is reported to the handlers of both "item" and
        // "3", and an empty keyword matches every name.
        if (name.find(keyWords[i]) == std::string::npos) continue;
        CallAll(callBacks[i], target);
        // Remembered only on a match; elements that fit no keyword leave the previous one in
        // place.
        OldTouchObj = target;
    }
}

// The element is added to the root only if none was being followed and a stage is installed. Null
// ends the following. Moves arrive only while some keyword is registered, as that is what attaches
// the stage listener.
void InputManager::RegisterTouchFollow(UIObject* element) {
    if (!uiFollowObj && element && uiStage) uiStage->AddToRoot(element);
    uiFollowObj = element;
}
