#include "sdk/MainThread.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Time.h"

namespace sdk {
namespace {

// Frame times are sums of floats: a call due "now" must not slip a frame on rounding.
constexpr float kTolerance = 1e-4f;

}  // namespace

void MainThread::Post(float delaySeconds, std::function<void()> call) {
    auto& self = engine::Engine::System<MainThread>();
    float due = engine::Time::unscaledTime() + std::max(0.0f, delaySeconds);
    self.pending_.push_back({due, self.nextOrder_++, std::move(call)});
}

void MainThread::AfterUpdate() {
    // Calls posted while this pass runs wait for the next frame.
    const uint64_t postedBefore = nextOrder_;
    const float now = engine::Time::unscaledTime() + kTolerance;
    auto notDue = [&](const Pending& p) { return p.order >= postedBefore || p.due > now; };
    auto split = std::stable_partition(pending_.begin(), pending_.end(), notDue);
    std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& p : due) p.call();
}

}  // namespace sdk
