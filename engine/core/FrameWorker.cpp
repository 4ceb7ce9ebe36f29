#include "engine/core/FrameWorker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::FrameWorker {
namespace {

class Worker {
public:
    Worker() : thread_([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Start(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            work_ = std::move(work);
            busy_ = true;
        }
        wake_.notify_one();
    }

    // Says whether the work was still running.
    bool Wait() {
        std::unique_lock lock(mutex_);
        const bool running = busy_;
        done_.wait(lock, [this] { return !busy_; });
        return running;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_ || stop_; });
            if (!busy_) return;
            std::function<void()> work = std::move(work_);
            lock.unlock();
            work();
            lock.lock();
            busy_ = false;
            done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void()> work_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

// Only the frame's thread touches these.
bool inHand = false, inPlace = false;
int waitsInARow = 0, inPlaceLeft = 0;
std::function<void()> pendingThen;

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void Start(std::function<void()> work, std::function<void()> then) {
    Finish();
    if (inPlace || inPlaceLeft > 0) {
        if (inPlaceLeft > 0) --inPlaceLeft;
        work();
        if (then) then();
        return;
    }
    pendingThen = std::move(then);
    inHand = true;
    TheWorker().Start(std::move(work));
}

void Finish() {
    if (!inHand) return;
    waitsInARow = TheWorker().Wait() ? waitsInARow + 1 : 0;
    if (waitsInARow >= WaitsBeforeInPlace) inPlaceLeft = InPlaceStarts;
    inHand = false;
    std::function<void()> then = std::move(pendingThen);
    pendingThen = nullptr;
    if (then) then();
}

void SetInPlace(bool value) {
    Finish();
    inPlace = value;
}

void Reset() {
    Finish();
    waitsInARow = inPlaceLeft = 0;
}

}  // namespace engine::FrameWorker
