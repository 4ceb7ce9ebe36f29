/*
 * Waits out the ad's duration on the MainThread queue, so finished runs in a later frame, never
 * inside Present.
 */
#include "sdk/MainThread.h"
#include "sdk/ads/AdPresenter.h"

namespace sdk {

void HeadlessAdPresenter::Present(const AdShowRequest& request, std::function<void(AdOutcome)> finished) {
    MainThread::Post(request.duration,
                     [finished = std::move(finished), outcome = request.outcome] { finished(outcome); });
}

}  // namespace sdk
