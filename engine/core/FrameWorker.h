#pragma once
// One thread for work a frame hands off that nobody reads until later: in a headless frame it runs
// beside the next physics step instead of before it. Whoever reads what such work writes calls
// Finish() first; the engine does before contacts reach the game, before a picture is drawn and at
// shutdown. Start and Finish belong to the thread that runs the frames.
#include <functional>

namespace engine::FrameWorker {

// Hands `work` to the worker; `then` runs on this thread once it is done, in the Finish() that waits
// for it. Work handed off earlier is finished first.
void Start(std::function<void()> work, std::function<void()> then);
// Waits for the work in hand, if any, and runs its `then`. Costs nothing when nothing is in hand.
void Finish();
// Whether Start does its work there and then instead. A frame that is drawn reads the work as soon
// as it is handed off, so handing it off would only add the wait.
void SetInPlace(bool inPlace);
// Finishes the work in hand and forgets the waits below: a new scene starts afresh.
void Reset();

// Handed-off work that was still running when Finish came, this many times in a row, gains nothing:
// the next starts run in place, then one is handed off again to see whether that still holds.
constexpr int WaitsBeforeInPlace = 3;
constexpr int InPlaceStarts = 60;

}  // namespace engine::FrameWorker
