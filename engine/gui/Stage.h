#pragma once
// The stage turns the frame's touches (engine Input) into interface events: it finds the object
// under each finger top-down (the last drawn first), sends touch-begin down the chain in capture
// and back up, follows the finger with moves, sends touch-end and, when the finger lifts over an
// object it went down on without dragging, click. It also answers whether a touch is over the
// interface, so the game can leave such touches alone.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/EventListener.h"

namespace engine::gui {

class GObject;

class Stage {
public:
    static Stage& inst();

    // True while a finger (or the pointer, pressed) that went down over a touchable interface
    // object is down, and in the frame it lifts.
    bool isTouchOnUI() const;
    // Whether a stage point (pixels, y down) is over a touchable interface object now.
    bool IsPointOnUI(Vector2 stagePoint) const;
    GObject* touchTarget() const;
    Vector2 touchPosition() const { return lastPosition_; }
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    // The finger's click is cancelled (no click when it lifts).
    void CancelClick(int touchId);

    // Reads the frame's touches and sends the events. Called by the interface's system.
    void Update();
    // A touch directly (tests and the engine's input adapter): phases as in engine Input, stage
    // pixels y down.
    void HandleTouch(int touchId, int phase, Vector2 position);

    // Dragging, started by GObject::StartDrag.
    void BeginDrag(GObject* object, int touchId);
    void EndDrag(GObject* object);
    bool IsDragging(const GObject* object) const;

    void Reset();

private:
    struct Finger {
        Vector2 downPosition, lastPosition;
        std::vector<std::weak_ptr<GObject>> downChain;  // target first, root last
        std::weak_ptr<GObject> captured;
        std::weak_ptr<GObject> dragCandidate, dragging;
        Vector2 dragOffset;
        bool clickCancelled = false, overUI = false;
    };
    void Began(int id, Vector2 p);
    void Moved(int id, Vector2 p);
    void Ended(int id, Vector2 p);
    void Dispatch(std::vector<std::shared_ptr<GObject>>& chain, EventListener GObject::*listener,
                  EventContext& context);
    std::map<int, Finger> fingers_;
    Vector2 lastPosition_;
    bool endedOverUI_ = false;  // a finger over the interface lifted this frame
    bool endedThisFrame_ = false;
};

}  // namespace engine::gui
