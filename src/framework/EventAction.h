#pragma once
// A listener of the event bus: one method bound to one target object. Two actions are the same
// listener when they bind the same method to the same target.
#include <functional>
#include <string>
#include <variant>

// The optional event parameter: nothing, a flag, or a string.
using EventParam = std::variant<std::monostate, bool, std::string>;

class EventAction {
public:
    using Fn = std::function<void(int evtId, const EventParam& para)>;

    // EventAction::Bind<&Window::OnLevelChange>(this)
    template <auto Method, class T>
    static EventAction Bind(T* target) {
        static const char methodTag = 0;
        return EventAction(target, &methodTag, [target](int evtId, const EventParam& para) {
            (target->*Method)(evtId, para);
        });
    }
    // A free callable with an explicit identity (target and a tag that names the "method").
    EventAction(const void* target, const void* method, Fn fn)
        : target_(target), method_(method), fn_(std::move(fn)) {}

    void operator()(int evtId, const EventParam& para) const { fn_(evtId, para); }
    bool operator==(const EventAction& other) const {
        return target_ == other.target_ && method_ == other.method_;
    }

private:
    const void* target_;
    const void* method_;
    Fn fn_;
};
