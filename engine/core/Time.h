#pragma once
// Frame and physics time as the frame loop advances it.
namespace engine {

class Time {
public:
    // Inside FixedUpdate and physics callbacks this is fixedDeltaTime, elsewhere the scaled frame time.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();          // scaled seconds since start (fixedTime inside fixed steps)
    static float unscaledTime();  // unscaled seconds since start
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();  // cap on one frame's time before it is scaled
    static void SetMaximumDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);  // negative or non-finite values are refused
    static int frameCount();
    static bool inFixedTimeStep();
    static float realtimeSinceStartup();  // the wall clock since the process started

    // Frame loop only.
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();
};

}  // namespace engine
