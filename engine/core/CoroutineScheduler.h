#pragma once
// Runs the coroutines components start; the frame loop ticks it.
#include <cstdint>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

class CoroutineScheduler {
public:
    static CoroutineHandle Start(Component* owner, Coroutine work);
    static void Stop(CoroutineHandle handle);
    static void StopAll(const Component* owner);
    // Resumes what waits for the next frame, for seconds, or for an operation.
    static void Tick();
    // Resumes what waits for the end of the frame.
    static void EndOfFrame();
    static void Clear();
    static size_t RunningCount();
};

}  // namespace engine
