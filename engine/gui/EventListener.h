#pragma once
// Events of the interface: one EventListener per kind of event on an object (onClick,
// onTouchBegin, ...). Touch events travel twice along the chain from the root to the object
// under the finger: first down (capture listeners, root first), then up (ordinary listeners,
// the object first). StopPropagation ends the upward trip.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gui {

class GObject;

struct InputEvent {
    Vector2 position;  // stage pixels, x right, y down from the top-left of the window
    int touchId = -1;
    int button = 0;
};

class EventContext {
public:
    GObject* sender = nullptr;     // the object whose listener is being called
    GObject* initiator = nullptr;  // the object the event happened to
    std::string type;
    InputEvent inputEvent;
    std::any data;

    void StopPropagation() { stopped_ = true; }
    bool isPropagationStopped() const { return stopped_; }
    void PreventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    // From a touch-begin listener: the listener's object receives this finger's moves and its end
    // even when the finger leaves it.
    void CaptureTouch() { captureTouch_ = true; }
    bool touchCaptured() const { return captureTouch_; }

private:
    bool stopped_ = false, defaultPrevented_ = false, captureTouch_ = false;
};

using EventCallback = std::function<void(EventContext&)>;
using EventCallback0 = std::function<void()>;

class EventListener {
public:
    EventListener(GObject* owner, std::string type) : owner_(owner), type_(std::move(type)) {}
    const std::string& type() const { return type_; }

    // Each Add returns an id for Remove. Callbacks added while the event runs wait for the next one.
    int Add(EventCallback callback);
    int Add(EventCallback0 callback);
    int AddCapture(EventCallback callback);
    void Remove(int id);
    // Clear, then Add.
    int Set(EventCallback callback);
    int Set(EventCallback0 callback);
    void Clear();
    bool isEmpty() const { return bubble_.empty() && capture_.empty(); }

    // Calls the ordinary listeners with a fresh context; false when the default was prevented.
    bool Call(std::any data = {});

    // The stage's two trips.
    void CallCapture(EventContext& context);
    void CallBubble(EventContext& context);

private:
    struct Entry {
        int id;
        EventCallback callback;
    };
    static void Run(const std::vector<Entry>& entries, EventContext& context);
    GObject* owner_;
    std::string type_;
    std::vector<Entry> bubble_, capture_;
    int nextId_ = 1;
};

}  // namespace engine::gui
