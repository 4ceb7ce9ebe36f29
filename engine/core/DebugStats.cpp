/*
 * Holds the overlay's figures in one shared state with no lock, so calls must not overlap between
 * threads. Phase times gather in one list and move to another when the frame ends, so readers see
 * whole frames.
 */
#include "engine/core/DebugStats.h"

#include <cstring>

namespace engine::debug {

namespace {

struct Stats {
    std::vector<std::pair<const char*, double>> current, last;
    std::vector<std::pair<const char*, int64_t>> counts;
    std::vector<Outline> outlines;
    bool outlinesWanted = false;
};

Stats& S() {
    static Stats stats;
    return stats;
}

// Names are literals, but the same literal may sit at two addresses in two translation units.
template <class Value>
Value& Slot(std::vector<std::pair<const char*, Value>>& list, const char* name) {
    for (auto& [key, value] : list)
        if (key == name || std::strcmp(key, name) == 0) return value;
    // Appending keeps the order of first use. The pointer is stored, not the text, so the name
    // must outlive the list.
    return list.emplace_back(name, Value{}).second;
}

}  // namespace

const std::vector<std::pair<const char*, double>>& LastFrameTimes() {
    return S().last;
}

void AddTime(const char* phase, double milliseconds) {
    Slot(S().current, phase) += milliseconds;
}

void SetCount(const char* name, int64_t value) {
    Slot(S().counts, name) = value;
}

const std::vector<std::pair<const char*, int64_t>>& Counts() {
    return S().counts;
}

void SetOutlinesWanted(bool wanted) {
    S().outlinesWanted = wanted;
    if (!wanted) S().outlines.clear();
}

bool OutlinesWanted() {
    return S().outlinesWanted;
}

void ClearOutlines() {
    S().outlines.clear();
}

void AddOutline(const Outline& outline) {
    // The flag is not checked here; callers ask OutlinesWanted first.
    S().outlines.push_back(outline);
}

const std::vector<Outline>& Outlines() {
    return S().outlines;
}

void EndFrame() {
    Stats& s = S();
    // Swapping and then clearing keeps both buffers' storage for the coming frames.
    s.last.swap(s.current);
    s.current.clear();
}

}  // namespace engine::debug
