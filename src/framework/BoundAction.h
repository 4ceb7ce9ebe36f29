#pragma once
// A callback bound to one target object and one method. Two actions are the same listener when
// they bind the same method to the same target: that identity is what removal compares.
#include <functional>
#include <utility>

template <class... Args>
class BoundAction {
public:
    using Fn = std::function<void(Args...)>;

    // BoundAction<bool>::Bind<&Level3d::OnApplicationFocusAct>(this)
    template <auto Method, class T>
    static BoundAction Bind(T* target) {
        static const char methodTag = 0;
        return BoundAction(target, &methodTag, [target](Args... args) { (target->*Method)(args...); });
    }
    // A callable with an explicit identity (a target and a tag standing for the method).
    BoundAction(const void* target, const void* method, Fn fn) : target_(target), method_(method), fn_(std::move(fn)) {}

    void operator()(Args... args) const { fn_(args...); }
    bool operator==(const BoundAction& other) const { return target_ == other.target_ && method_ == other.method_; }

private:
    const void* target_;
    const void* method_;
    Fn fn_;
};
