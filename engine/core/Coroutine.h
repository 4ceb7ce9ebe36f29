#pragma once
// Engine-driven tasks written as C++20 coroutines. A coroutine yields what it waits for:
//   co_yield nullptr;                  // the next frame
//   co_yield WaitForSeconds(2);        // two seconds of scaled time
//   co_yield WaitForEndOfFrame();      // after this frame's drawing
//   co_yield WaitForAsync(operation);  // until the operation is done
// Write coroutines as free or member functions taking their arguments by value: a lambda's
// captures do not live in the coroutine frame.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// A piece of work that finishes later (a load, a fetch); coroutines can wait for it.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float p) { progress_ = p; }
    void Complete();
    // Called once when done (at once if it already is).
    void OnCompleted(std::function<void()> callback);

private:
    bool done_ = false;
    float progress_ = 0;
    std::function<void()> completed_;
};

struct YieldInstruction {
    enum class Kind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, Async };
    Kind kind = Kind::NextFrame;
    float seconds = 0;
    std::shared_ptr<AsyncOperation> operation;
};

inline YieldInstruction WaitForSeconds(float s) {
    return {YieldInstruction::Kind::Seconds, s, nullptr};
}
inline YieldInstruction WaitForSecondsRealtime(float s) {
    return {YieldInstruction::Kind::SecondsRealtime, s, nullptr};
}
inline YieldInstruction WaitForEndOfFrame() {
    return {YieldInstruction::Kind::EndOfFrame, 0, nullptr};
}
inline YieldInstruction WaitForAsync(std::shared_ptr<AsyncOperation> op) {
    return {YieldInstruction::Kind::Async, 0, std::move(op)};
}

// A resumable sequence of steps; the engine advances it with MoveNext like an enumerator.
class Coroutine {
public:
    struct promise_type {
        YieldInstruction current;
        std::exception_ptr error;
        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(YieldInstruction y) {
            current = std::move(y);
            return {};
        }
        std::suspend_always yield_value(std::nullptr_t) {
            current = YieldInstruction{};
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Coroutine() { Release(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Runs the next step. False when the work is finished (or there is none).
    bool MoveNext();
    const YieldInstruction& Current() const { return handle_.promise().current; }

private:
    explicit Coroutine(Handle h) : handle_(h) {}
    void Release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a running coroutine for StopCoroutine.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
