#include "engine/core/Jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// The indices go out in one fixed slice per thread, the caller's first, so that from frame to frame
// the same thread tends to get the same work and finds its data still in its cache. A thread that
// has done its slice helps with the others, a few indices at a time: a worker that wakes late only
// misses work the others have done, it never holds the caller up.
class Pool {
public:
    ~Pool() { Stop(); }

    size_t Start() {
        if (!started_) {
            started_ = true;
            const size_t cores = std::thread::hardware_concurrency();
            const size_t workers = std::min(cores > 1 ? cores - 1 : 0, Jobs::MaxWorkers);
            for (size_t k = 0; k < workers; ++k) threads_.emplace_back([this, k] { Work(k + 1); });
        }
        return threads_.size();
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        stopping_ = false;
        started_ = false;
    }

    void Run(size_t count, void (*call)(void*, size_t), void* body) {
        if (count == 0) return;
        const size_t workers = count > 1 ? Start() : 0;
        if (workers == 0) {
            for (size_t i = 0; i < count; ++i) call(body, i);
            return;
        }
        const size_t slices = workers + 1;
        const Job job{call, body, count, slices, std::max<size_t>(1, count / (slices * ClaimsPerSlice))};
        {
            std::lock_guard lock(mutex_);
            job_ = job;
            for (size_t k = 0; k < slices; ++k) slices_[k].next.store(k * count / slices, std::memory_order_relaxed);
            open_ = true;
            ++generation_;
        }
        wake_.notify_all();
        Claim(job, 0);
        // Workers that have not joined yet stay out; the caller waits only for those still on their
        // last chunk, which is short: it spins, as a yield or a sleep on a busy machine can hand its
        // core away for a whole time slice. A worker that lost its core is not worth the spinning.
        {
            std::lock_guard lock(mutex_);
            open_ = false;
        }
        for (int spins = 0; inside_.load(std::memory_order_acquire) != 0; ++spins) {
            if (spins < SpinsBeforeYield) Pause();
            else std::this_thread::yield();
        }
    }

private:
    static constexpr size_t ClaimsPerSlice = 4;
    static constexpr int SpinsBeforeYield = 20000;  // a few hundred microseconds

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    struct Job {
        void (*call)(void*, size_t) = nullptr;
        void* body = nullptr;
        size_t count = 0, slices = 1, grain = 1;
    };
    // The next index of a slice; each on a cache line of its own, as every thread writes them.
    struct alignas(64) Slice {
        std::atomic<size_t> next{0};
    };

    // Thread `own` does its slice, then what is left of the others.
    void Claim(const Job& job, size_t own) {
        for (size_t k = 0; k < job.slices; ++k) {
            const size_t slice = (own + k) % job.slices;
            const size_t end = (slice + 1) * job.count / job.slices;
            for (size_t from; (from = slices_[slice].next.fetch_add(job.grain, std::memory_order_relaxed)) < end;)
                for (size_t i = from; i < std::min(from + job.grain, end); ++i) job.call(job.body, i);
        }
    }

    void Work(size_t own) {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            if (!open_) continue;
            inside_.fetch_add(1, std::memory_order_relaxed);
            const Job job = job_;
            lock.unlock();
            Claim(job, own);
            inside_.fetch_sub(1, std::memory_order_release);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    bool started_ = false, stopping_ = false, open_ = false;
    uint64_t generation_ = 0;
    Job job_;
    Slice slices_[Jobs::MaxWorkers + 1];
    std::atomic<size_t> inside_{0};
};

// Joined by its destructor at exit, after the last frame.
Pool& ThePool() {
    static Pool pool;
    return pool;
}

std::vector<void (*)()>& LateBatches() {
    static std::vector<void (*)()> batches;
    return batches;
}

}  // namespace

size_t Jobs::workerCount() {
    return ThePool().Start();
}

void Jobs::Run(size_t count, void (*call)(void*, size_t), void* body) {
    ThePool().Run(count, call, body);
}

void Jobs::AfterLateUpdate(void (*batch)()) {
    std::vector<void (*)()>& batches = LateBatches();
    if (std::find(batches.begin(), batches.end(), batch) == batches.end()) batches.push_back(batch);
}

void Jobs::RunLateBatches() {
    std::vector<void (*)()>& batches = LateBatches();
    for (size_t k = 0; k < batches.size(); ++k) batches[k]();
    batches.clear();
}

void Jobs::Shutdown() {
    LateBatches().clear();
    ThePool().Stop();
}

}  // namespace engine
