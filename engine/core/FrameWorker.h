#pragma once
// One thread for work a frame hands off that nobody reads until later: in a headless frame it runs
// beside the next physics step instead of before it. Whoever reads what such work writes calls
// Finish() first (the engine does at shutdown). Start and Finish belong to the thread that runs the
// frames.
//
// The work is a number of items. The worker takes them one after another; Finish does the ones it
// has not taken yet itself and waits only for the one it is in. So a late or busy worker never costs
// more than doing the work in place.
#include <cstddef>
#include <functional>

namespace engine::FrameWorker {

// Hands items 0..count-1 of `item` to the worker; `then` runs on this thread once all are done, in
// the Finish() that waits for them. Work handed off earlier is finished first. The debug figures
// show the worker's time on items as "frame worker" and the items Finish does itself as `phase`
// (work done in place is the caller's to time).
void Start(const char* phase, size_t count, std::function<void(size_t)> item, std::function<void()> then);
// Does what the worker has not taken, waits for the rest, and runs `then`. Costs nothing when
// nothing is in hand.
void Finish();
// Whether Start does its work there and then instead. A frame that is drawn reads the work as soon
// as it is handed off, so handing it off would only add the wait.
void SetInPlace(bool inPlace);
// Finishes the work in hand and forgets the waits below: a new scene starts afresh.
void Reset();

// Work that Finish found unfinished this many times in a row gains nothing from the hand-off (its
// reader comes right after it): the next starts run in place, then one is handed off again to see
// whether that still holds.
constexpr int UnfinishedBeforeInPlace = 3;
constexpr int InPlaceStarts = 60;

}  // namespace engine::FrameWorker
