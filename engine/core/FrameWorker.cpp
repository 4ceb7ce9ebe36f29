#include "engine/core/FrameWorker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/DebugStats.h"

namespace engine::FrameWorker {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Job {
    Job(const char* p, size_t n, std::function<void(size_t)> f, std::function<void()> t)
        : phase(p), count(n), item(std::move(f)), then(std::move(t)) {}

    // Takes items until none is left; the time it spent on them.
    double DoItems() {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            item(i);
            // Release: what the item wrote is seen by whoever sees it counted.
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done.notify_all();
        }
        return MillisecondsSince(start);
    }
    void WaitUntilDone() {
        for (size_t seen; (seen = done.load(std::memory_order_acquire)) < count;) done.wait(seen);
    }

    const char* const phase;
    const size_t count;
    const std::function<void(size_t)> item;
    const std::function<void()> then;  // the frame's thread's alone
    std::atomic<size_t> next{0}, done{0};
};

// The worker's time on items since the frame's thread last took it for the debug figures.
std::atomic<double> workerMs{0};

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

    // A job the worker has not got to yet is done already, by the frame's thread: the newest replaces it.
    void Give(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            job_ = std::move(job);
        }
        wake_.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return job_ || stop_; });
            if (!job_) return;
            std::shared_ptr<Job> job = std::move(job_);
            lock.unlock();
            workerMs.fetch_add(job->DoItems(), std::memory_order_relaxed);
            job.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Job> job_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

// Only the frame's thread touches these.
bool inPlace = false;
int unfinishedInARow = 0, inPlaceLeft = 0;
std::shared_ptr<Job> inHand;

}  // namespace

void Start(const char* phase, size_t count, std::function<void(size_t)> item, std::function<void()> then) {
    Finish();
    if (inPlace || inPlaceLeft > 0) {
        if (inPlaceLeft > 0) --inPlaceLeft;
        for (size_t i = 0; i < count; ++i) item(i);
        if (then) then();
        return;
    }
    inHand = std::make_shared<Job>(phase, count, std::move(item), std::move(then));
    TheWorker().Give(inHand);
}

void Finish() {
    if (!inHand) return;
    std::shared_ptr<Job> job = std::move(inHand);
    inHand = nullptr;
    const bool unfinished = job->done.load(std::memory_order_acquire) < job->count;
    unfinishedInARow = unfinished ? unfinishedInARow + 1 : 0;
    if (unfinishedInARow >= UnfinishedBeforeInPlace) inPlaceLeft = InPlaceStarts;
    debug::AddTime(job->phase, job->DoItems());
    job->WaitUntilDone();
    // The worker adds its time once it has left the job: what is not there yet shows next time.
    debug::AddTime("frame worker", workerMs.exchange(0, std::memory_order_relaxed));
    if (job->then) job->then();
}

void SetInPlace(bool value) {
    Finish();
    inPlace = value;
}

void Reset() {
    Finish();
    unfinishedInARow = inPlaceLeft = 0;
}

}  // namespace engine::FrameWorker
