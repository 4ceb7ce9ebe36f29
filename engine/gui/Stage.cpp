/*
 * Turns touches into touch, click and drag events on chains of interface objects. Update feeds the
 * frame's touches to HandleTouch, which picks Began, Moved or Ended by phase and by whether the
 * finger is known. A Finger record lives in fingers_ from Began to Ended and carries the chain it
 * went down on, the capturing object, the drag and whether a click is still possible. Chains are
 * stored as weak pointers and locked anew for dispatch, so objects may end between events.
 */
#include "engine/gui/Stage.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/gui/GComponent.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/UIConfig.h"
#include "engine/input/Input.h"

namespace engine::gui {

namespace {
// Held while events run: a listener may end any object of the chain.
using Chain = std::vector<std::shared_ptr<GObject>>;

// Keeps the order, target first, and leaves out objects that are gone or disposed.
Chain Lock(const std::vector<std::weak_ptr<GObject>>& chain) {
    Chain out;
    for (auto& w : chain)
        if (auto o = w.lock(); o && !o->isDisposed()) out.push_back(std::move(o));
    return out;
}

// Used to add a capturing object to a chain without it hearing the event twice.
bool Holds(const Chain& chain, const GObject* o) {
    return std::any_of(chain.begin(), chain.end(), [o](auto& c) { return c.get() == o; });
}

// The chain from `target` up to the top of its tree.
std::vector<std::weak_ptr<GObject>> ChainOf(GObject* target) {
    std::vector<std::weak_ptr<GObject>> chain;
    for (GObject* o = target; o; o = o->parent()) chain.push_back(o->weak());
    return chain;
}
}  // namespace

Stage& Stage::inst() {
    static Stage stage;
    return stage;
}

void Stage::Reset() {
    // Fingers still down are forgotten without a touch-end or drag-end event.
    fingers_.clear();
    endedOverUI_ = false;
    endedThisFrame_ = false;
}

bool Stage::isTouchOnUI() const {
    // A lifted finger has already left fingers_, so this flag answers for it until the next
    // Update.
    if (endedOverUI_) return true;
    return std::any_of(fingers_.begin(), fingers_.end(), [](const auto& f) { return f.second.overUI; });
}

bool Stage::IsPointOnUI(Vector2 p) const {
    if (!GRoot::exists()) return false;
    GRoot* root = GRoot::inst();
    GObject* hit = root->HitTest(p, root->localToParent());
    // A hit on the root itself means no interface object is there, so the point counts as free.
    return hit && hit != root;
}

GObject* Stage::touchTarget() const {
    // The map is ordered by id, so the lowest finger whose target still lives is the one reported.
    for (auto& [id, f] : fingers_)
        if (!f.downChain.empty())
            if (auto o = f.downChain.front().lock()) return o.get();
    return nullptr;
}

void Stage::CancelClick(int touchId) {
    if (auto it = fingers_.find(touchId); it != fingers_.end()) it->second.clickCancelled = true;
}

void Stage::Update() {
    // Cleared before the touches are handled, so that it reflects lifts of this frame alone.
    endedOverUI_ = false;
    const float h = static_cast<float>(Screen::height());
    for (const Touch& t : Input::touches()) {
        // Input counts y upwards and the stage downwards: on a screen 1080 high, y 1000 becomes
        // 80.
        Vector2 p{t.position.x, h - t.position.y};
        int phase = static_cast<int>(t.phase);
        HandleTouch(t.fingerId, phase, p);
    }
}

void Stage::HandleTouch(int touchId, int phase, Vector2 p) {
    lastPosition_ = p;
    switch (static_cast<TouchPhase>(phase)) {
        case TouchPhase::Began: Began(touchId, p); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A finger first seen in mid-gesture is treated as just put down. One that stays at
            // the same point sends no move.
            if (!fingers_.count(touchId)) Began(touchId, p);
            else if (!(fingers_[touchId].lastPosition == p)) Moved(touchId, p);
            break;
        case TouchPhase::Ended:
            if (fingers_.count(touchId)) Ended(touchId, p);
            break;
    }
}

void Stage::Dispatch(std::vector<std::shared_ptr<GObject>>& chain, EventListener GObject::*listener,
                     EventContext& context) {
    for (auto& o : chain) {
        // An earlier listener in this loop may have disposed the object; the lock keeps its memory
        // but it should hear nothing more.
        if (o->isDisposed()) continue;
        (o.get()->*listener).CallBubble(context);
        if (context.isPropagationStopped()) return;
    }
}

void Stage::Began(int id, Vector2 p) {
    // A second begin for the same id first closes the old touch, so its objects still get their
    // touch-end.
    if (fingers_.count(id)) Ended(id, p);
    Finger& f = fingers_[id];
    f.downPosition = f.lastPosition = p;
    // The finger is already recorded here, so touchCount includes it even with no root or no hit.
    if (!GRoot::exists()) return;
    GRoot* root = GRoot::inst();
    GObject* target = root->HitTest(p, root->localToParent());
    if (!target) return;
    f.overUI = target != root;
    f.downChain = ChainOf(target);
    Chain chain = Lock(f.downChain);
    // The chain runs from the target up, so the innermost draggable object becomes the candidate.
    for (auto& o : chain)
        if (o->draggable()) {
            f.dragCandidate = o->weak();
            break;
        }
    EventContext context;
    context.type = "onTouchBegin";
    context.initiator = chain.empty() ? nullptr : chain.front().get();
    context.inputEvent = {p, id, 0};
    // Capture: from the root down to the target.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->onTouchBegin.CallCapture(context);
        // The first object to capture keeps the finger. Both loops share one context, hence the
        // expired check before assigning.
        if (context.touchCaptured() && f.captured.expired()) f.captured = (*it)->weak();
    }
    // Bubble: from the target up.
    for (auto& o : chain) {
        if (o->isDisposed()) continue;
        o->onTouchBegin.CallBubble(context);
        if (context.touchCaptured() && f.captured.expired()) f.captured = o->weak();
        if (context.isPropagationStopped()) break;
    }
}

void Stage::Moved(int id, Vector2 p) {
    Finger& f = fingers_[id];
    f.lastPosition = p;
    Vector2 travel = p - f.downPosition;
    // Measured from where the finger went down. Once set, the flag stays, so coming back to the
    // start does not bring the click back.
    if (travel.magnitude() > UIConfig::clickDragSensitivity) f.clickCancelled = true;

    if (auto candidate = f.dragCandidate.lock();
        candidate && f.dragging.expired() && travel.magnitude() > UIConfig::touchDragSensitivity)
        BeginDrag(candidate.get(), id);
    // The drag may have been refused or ended by a listener, so it is looked up again, after
    // BeginDrag.
    if (auto dragged = f.dragging.lock(); dragged && dragged->parent()) {
        Vector2 local = dragged->parent()->GlobalToLocal(p);
        dragged->SetXY(local.x + f.dragOffset.x, local.y + f.dragOffset.y);
        dragged->onDragMove.Call();
    }

    EventContext context;
    context.type = "onTouchMove";
    context.inputEvent = {p, id, 0};
    Chain chain = Lock(f.downChain);
    // The capturing object hears moves even when it is not on the chain; put in front, it hears
    // them first and becomes the initiator.
    if (auto cap = f.captured.lock(); cap && !Holds(chain, cap.get())) chain.insert(chain.begin(), cap);
    context.initiator = chain.empty() ? nullptr : chain.front().get();
    Dispatch(chain, &GObject::onTouchMove, context);
}

void Stage::Ended(int id, Vector2 p) {
    // Taken out of the map before any listener runs, so listeners find the finger gone and cannot
    // disturb the record used below.
    Finger f = std::move(fingers_[id]);
    fingers_.erase(id);
    f.lastPosition = p;
    if (f.overUI) endedOverUI_ = true;
    if (auto dragged = f.dragging.lock()) dragged->onDragEnd.Call();

    Chain chain = Lock(f.downChain);
    if (auto cap = f.captured.lock(); cap && !Holds(chain, cap.get())) chain.insert(chain.begin(), cap);
    EventContext end;
    end.type = "onTouchEnd";
    end.inputEvent = {p, id, 0};
    end.initiator = chain.empty() ? nullptr : chain.front().get();
    Dispatch(chain, &GObject::onTouchEnd, end);

    if (f.clickCancelled || !f.dragging.expired() || !GRoot::exists()) return;
    // The click goes to the deepest object the finger went down on that is still under it.
    GRoot* root = GRoot::inst();
    GObject* hit = root->HitTest(p, root->localToParent());
    // Locked again, because touch-end listeners may have disposed objects since the first lock.
    Chain downChain = Lock(f.downChain);
    Chain clickChain;
    // Finds the first object of the down chain that is the hit object or one of its ancestors.
    // Down on a button's label and up on its icon, the click starts at the button and bubbles from
    // there.
    for (size_t i = 0; i < downChain.size(); ++i) {
        bool under = false;
        for (GObject* o = hit; o; o = o->parent())
            if (o == downChain[i].get()) {
                under = true;
                break;
            }
        if (under) {
            clickChain.assign(downChain.begin() + static_cast<long>(i), downChain.end());
            break;
        }
    }
    if (clickChain.empty()) return;
    EventContext click;
    click.type = "onClick";
    click.inputEvent = {p, id, 0};
    click.initiator = clickChain.front().get();
    Dispatch(clickChain, &GObject::onClick, click);
}

void Stage::BeginDrag(GObject* object, int touchId) {
    if (!object) return;
    // A negative id means no particular finger; the one with the lowest id is taken.
    auto it = touchId >= 0 ? fingers_.find(touchId) : fingers_.begin();
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    if (auto current = f.dragging.lock(); current.get() == object) return;
    // An object follows one finger at a time, so another finger dragging it lets go.
    for (auto& [id, other] : fingers_)
        if (other.dragging.lock().get() == object) other.dragging.reset();
    EventContext start;
    start.type = "onDragStart";
    start.initiator = object;
    start.inputEvent = {f.lastPosition, it->first, 0};
    object->onDragStart.CallBubble(start);
    // A listener can refuse the drag; the finger then keeps its chance of a click.
    if (start.isDefaultPrevented()) return;
    f.dragging = object->weak();
    f.clickCancelled = true;
    if (object->parent()) {
        // Grabbed where the finger went down, so that point stays under the finger.
        Vector2 local = object->parent()->GlobalToLocal(f.downPosition);
        // With the object at x 100 and the finger down at 130 the offset is -30, so a finger at
        // 150 puts the object at 120.
        f.dragOffset = {object->x() - local.x, object->y() - local.y};
    }
}

void Stage::EndDrag(GObject* object) {
    for (auto& [id, f] : fingers_)
        if (auto d = f.dragging.lock(); d.get() == object) {
            f.dragging.reset();
            // Without this, the next move past the drag distance would start the same drag again.
            f.dragCandidate.reset();
            object->onDragEnd.Call();
        }
}

bool Stage::IsDragging(const GObject* object) const {
    // The null check matters: an empty drag slot would otherwise match a null object.
    for (auto& [id, f] : fingers_)
        if (auto d = f.dragging.lock(); d && d.get() == object) return true;
    return false;
}

}  // namespace engine::gui
