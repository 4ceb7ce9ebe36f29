/*
 * Keeps the capture and ordinary callbacks of one kind of event and runs them in the order they
 * were added. Call makes its own context for a single object, while CallCapture and CallBubble
 * share the caller's context and change just its sender.
 */
#include "engine/gui/EventListener.h"

namespace engine::gui {

// Both lists draw ids from one counter, so an id names a single entry and Remove can search both.
int EventListener::Add(EventCallback callback) {
    bubble_.push_back({nextId_, std::move(callback)});
    return nextId_++;
}

int EventListener::Add(EventCallback0 callback) {
    return Add(EventCallback([cb = std::move(callback)](EventContext&) { cb(); }));
}

int EventListener::AddCapture(EventCallback callback) {
    capture_.push_back({nextId_, std::move(callback)});
    return nextId_++;
}

void EventListener::Remove(int id) {
    std::erase_if(bubble_, [id](const Entry& e) { return e.id == id; });
    std::erase_if(capture_, [id](const Entry& e) { return e.id == id; });
}

int EventListener::Set(EventCallback callback) {
    Clear();
    return Add(std::move(callback));
}

int EventListener::Set(EventCallback0 callback) {
    Clear();
    return Add(std::move(callback));
}

void EventListener::Clear() {
    bubble_.clear();
    capture_.clear();
}

void EventListener::Run(const std::vector<Entry>& entries, EventContext& context) {
    // A copy: a callback may add, remove or clear listeners, or end the object.
    std::vector<Entry> snapshot = entries;
    // A callback removed during the run is still called this time, and StopPropagation does not
    // skip the rest of this list.
    for (Entry& e : snapshot) e.callback(context);
}

bool EventListener::Call(std::any data) {
    EventContext context;
    context.sender = owner_;
    context.initiator = owner_;
    context.type = type_;
    context.data = std::move(data);
    Run(bubble_, context);
    // Reads the local context alone, since a callback may have ended the object holding this
    // listener.
    return !context.isDefaultPrevented();
}

void EventListener::CallCapture(EventContext& context) {
    context.sender = owner_;
    Run(capture_, context);
}

void EventListener::CallBubble(EventContext& context) {
    context.sender = owner_;
    Run(bubble_, context);
}

}  // namespace engine::gui
