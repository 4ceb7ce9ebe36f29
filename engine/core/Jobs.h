#pragma once
// A few worker threads that share short, independent pieces of a frame's work with the main thread.
// The pool starts on first use, one thread fewer than the machine has cores and never more than a
// few, and stops at Shutdown or at exit. Work that components queue during LateUpdate runs as a
// batch right after that phase, before anything draws.
#include <cstddef>
#include <type_traits>

namespace engine {

class Jobs {
public:
    static constexpr size_t MaxWorkers = 3;

    // Calls body(i) once for every i below count, spread over the workers and the calling thread;
    // returns once every call is done. The calls must not depend on one another.
    template <class Body>
    static void ParallelFor(size_t count, Body&& body) {
        using B = std::remove_reference_t<Body>;
        Run(
            count, [](void* b, size_t i) { (*static_cast<B*>(b))(i); }, &body);
    }
    // The worker threads besides the caller (starts them); zero on a single core.
    static size_t workerCount();
    // Runs `batch` once after this frame's LateUpdate phase; asking again in the same frame is a no-op.
    static void AfterLateUpdate(void (*batch)());
    // The engine's frame calls this right after LateUpdate.
    static void RunLateBatches();
    // Joins the workers and drops queued batches; the pool starts again on next use.
    static void Shutdown();

private:
    static void Run(size_t count, void (*call)(void*, size_t), void* body);
};

}  // namespace engine
