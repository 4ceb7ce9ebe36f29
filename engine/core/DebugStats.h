#pragma once
// Figures for the debug overlay (F3 in the window): how long each phase of the frame took, counts
// the systems report (colliders, contacts), and the collider outlines to draw. Systems write them;
// only the overlay reads them.
//
// DM_PROFILE_ZONE(name) times the rest of its scope into the phase `name` (a string literal). It
// compiles to nothing in release builds (NDEBUG).
#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine::debug {

// The phases of the last whole frame in the order they first ran, in milliseconds (fixed steps
// summed over the frame).
const std::vector<std::pair<const char*, double>>& LastFrameTimes();
void AddTime(const char* phase, double milliseconds);

// A named figure, kept until it is set again.
void SetCount(const char* name, int64_t value);
const std::vector<std::pair<const char*, int64_t>>& Counts();

// Collider outlines, in world space. Systems add them only while someone wants them.
struct Outline {
    enum class Kind { Sphere, Box } kind = Kind::Sphere;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
    float radius = 0;
    bool trigger = false;
    bool staticCollider = false;  // no body
    bool sleeping = false;
};
void SetOutlinesWanted(bool wanted);
bool OutlinesWanted();
void ClearOutlines();
void AddOutline(const Outline& outline);
const std::vector<Outline>& Outlines();

// The frame is over: its times become LastFrameTimes.
void EndFrame();

class Zone {
public:
    explicit Zone(const char* phase) : phase_(phase), start_(std::chrono::steady_clock::now()) {}
    ~Zone() {
        AddTime(phase_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    const char* phase_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine::debug

#define DM_PROFILE_CONCAT2(a, b) a##b
#define DM_PROFILE_CONCAT(a, b) DM_PROFILE_CONCAT2(a, b)
#ifdef NDEBUG
#define DM_PROFILE_ZONE(name) ((void)0)
#else
#define DM_PROFILE_ZONE(name) ::engine::debug::Zone DM_PROFILE_CONCAT(dmProfileZone, __LINE__)(name)
#endif
